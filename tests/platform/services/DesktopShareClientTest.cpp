#include "platform/services/DesktopShareClient.h"

#include "platform/core/Sandbox.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

mode_t modeOf(const QString &path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

} // namespace

// The shared copies are the user's alone: a tmp/shared folder an older start
// left open to others is narrowed with the copies it holds, and the new copy
// is owner-only whatever the card's own mode.
TEST(DesktopShareClient, ASharedCopyAndItsFolderAreOwnerOnlyAlsoWhereAnOlderStartLeftThemOpen)
{
    const QString folder = Sandbox::tmp() + QStringLiteral("/shared");
    const QString older = folder + QStringLiteral("/friend-1.png");
    const QString card = Sandbox::documents() + QStringLiteral("/card.png");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString &path : {older, card}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png");
    }
    for (const auto &[path, mode] : {std::pair{folder, 0755}, std::pair{older, 0644}, std::pair{card, 0644}})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);

    ShareContent content;
    content.imagePath = card;
    ASSERT_TRUE(DesktopShareClient().shareContent(content, ShareClient::Scene::ChatTimeline));

    const QStringList copies = QDir(folder).entryList({QStringLiteral("timeline-*.png")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    const QString copy = folder + QLatin1Char('/') + copies.first();
    QFile copied(copy);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "png");
    EXPECT_EQ(modeOf(copy), 0600u);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(older), 0600u);
}
