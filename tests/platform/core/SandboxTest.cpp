#include "platform/core/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// The mode of `path` itself, a link not followed.
mode_t modeOf(const QString &path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

void makeFile(const QString &path, mode_t mode)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

void makeFolder(const QString &path, mode_t mode)
{
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

} // namespace

// What a library made with the umask's modes is narrowed, folders and files
// alike; what a symbolic link points at is not the app's and keeps its mode,
// whether the link is the path given or lies inside it.
TEST(Sandbox, MakePrivateNarrowsWhatItHoldsAndFollowsNoSymbolicLink)
{
    QTemporaryDir outside;
    const QString theirFile = outside.filePath(QStringLiteral("theirs.txt"));
    const QString theirFolder = outside.filePath(QStringLiteral("theirs"));
    makeFile(theirFile, 0644);
    makeFolder(theirFolder, 0755);

    const QString cache = Sandbox::tmp() + QStringLiteral("/cache");
    makeFolder(cache + QStringLiteral("/sub"), 0755);
    ASSERT_EQ(::chmod(QFile::encodeName(cache).constData(), 0755), 0);
    makeFile(cache + QStringLiteral("/sub/picture.png"), 0644);
    ASSERT_TRUE(QFile::link(theirFile, cache + QStringLiteral("/sub/file-link")));
    ASSERT_TRUE(QFile::link(theirFolder, cache + QStringLiteral("/folder-link")));
    const QString fileLink = Sandbox::tmp() + QStringLiteral("/file-link");
    const QString folderLink = Sandbox::tmp() + QStringLiteral("/folder-link");
    ASSERT_TRUE(QFile::link(theirFile, fileLink));
    ASSERT_TRUE(QFile::link(theirFolder, folderLink));

    EXPECT_TRUE(Sandbox::makePrivate(cache));
    EXPECT_EQ(modeOf(cache), 0700u);
    EXPECT_EQ(modeOf(cache + QStringLiteral("/sub")), 0700u);
    EXPECT_EQ(modeOf(cache + QStringLiteral("/sub/picture.png")), 0600u);
    EXPECT_FALSE(Sandbox::makePrivate(fileLink));
    EXPECT_FALSE(Sandbox::makePrivate(folderLink));
    EXPECT_EQ(modeOf(theirFile), 0644u);
    EXPECT_EQ(modeOf(theirFolder), 0755u);
}
