// The simulated platform's user messages: registration, user changes,
// sign-in with failure count and lock, password change, the user query,
// and the terminal's feedback.

#include "sim/cardplatform/SimCardModules.h"
#include "sim/cardplatform/business/SimCardBusiness.h"
#include "sim/cardplatform/business/SimCardBusinessStatus.h"
#include "sim/cardplatform/business/SimCardItems.h"

#include "cardclient/core/FM_MSG.h"
#include "cardclient/core/FM_TLV_TAG.h"

namespace {

using namespace SimCardItems;
namespace Status = SimCardBusinessStatus;

// The certType stored when a call carries no cert-type item. It matches the default in
// SimCardUsers::User, and queryUser leaves the cert type out of its reply exactly when the stored
// value equals this.
constexpr uint8_t kNoCertType = 0xFF;

// Registration needs a matching company and a non-empty name and password; every other item falls
// back to a default (type 0, kNoCertType, empty texts). The status from SimCardUsers, kDone or
// name taken, goes out through SimCardReply::refused either way.
SimCardReply registerUser(SimCardBusiness &business, SimCardCall &call)
{
    if (!business.companyMatches(call))
        return SimCardReply::refused(Status::kNoSuchCompany);
    SimCardUsers::User user;
    user.type = byte(call, FM_TAG_USER_TYPE).value_or(0);
    user.password = text(call, FM_TAG_PASSWORD);
    user.mail = text(call, FM_TAG_MAIL);
    user.phone = text(call, FM_TAG_PHONE);
    user.realName = text(call, FM_TAG_REAL_NAME);
    user.certType = byte(call, FM_TAG_CERT_TYPE).value_or(kNoCertType);
    user.certNo = text(call, FM_TAG_CERT_NO);
    const std::string name = text(call, FM_TAG_USER_NAME);
    if (name.empty() || user.password.empty())
        return SimCardReply::refused(Status::kBadFormat);
    return SimCardReply::refused(business.users.registerUser(name, user));
}

// Changes of the signed-in user's own data, with the current password.
SimCardReply modifyUser(SimCardBusiness &business, SimCardCall &call)
{
    const std::string name = text(call, FM_TAG_USER_NAME);
    // userOf(call) gives the name a successful login bound to this call's session. A request
    // naming another user, or one from a session that never signed in, is refused before the
    // password is read.
    if (business.userOf(call) != name)
        return SimCardReply::refused(Status::kNotSignedIn);
    const auto current = business.users.find(name);
    if (!current)
        return SimCardReply::refused(Status::kUserNotRegistered);
    if (current->password != text(call, FM_TAG_PASSWORD))
        return SimCardReply::refused(Status::kWrongPassword);
    // Starting from the stored record keeps the password, failure count and lock. The type keeps
    // its value when absent, but the texts and cert type are replaced even when absent: an omitted
    // mail becomes empty and an omitted cert type becomes kNoCertType.
    SimCardUsers::User user = *current;
    user.type = byte(call, FM_TAG_USER_TYPE).value_or(user.type);
    user.mail = text(call, FM_TAG_MAIL);
    user.phone = text(call, FM_TAG_PHONE);
    user.realName = text(call, FM_TAG_REAL_NAME);
    user.certNo = text(call, FM_TAG_CERT_NO);
    user.certType = byte(call, FM_TAG_CERT_TYPE).value_or(kNoCertType);
    return SimCardReply::refused(business.users.modify(name, user));
}

SimCardReply login(SimCardBusiness &business, SimCardCall &call)
{
    if (!business.companyMatches(call))
        return SimCardReply::refused(Status::kNoSuchCompany);
    const std::string name = text(call, FM_TAG_USER_NAME);
    const SimCardUsers::LoginResult result = business.users.login(name, text(call, FM_TAG_PASSWORD));
    // The count and lock time go out only when login set them. Both are set for a wrong password
    // (lock time 0) and for a lock; neither is set for an unknown user or a success.
    SimCardReply reply = SimCardReply::refused(result.status);
    if (result.failureNum)
        putByte(reply.items, FM_TAG_FAILURE_NUM, *result.failureNum);
    if (result.lockTime)
        putByte(reply.items, FM_TAG_USER_LOCK_TIME, *result.lockTime);
    // Only a successful sign-in binds the session to the name, which modifyUser and changePassword
    // later require. A second success from the same session replaces the name.
    if (result.status == Status::kDone)
        business.signedIn[call.sessionId()] = name;
    return reply;
}

// The pair: 03, length, old password; 03, length, new password; zeros.
std::optional<std::pair<std::string, std::string>> passwordsOf(const std::vector<uint8_t> &pair)
{
    // Example with T = FM_TAG_PASSWORD: {T, 2, 'a', 'b', T, 1, 'c', 0, 0} gives newAt 4, old "ab",
    // new "c", and the trailing bytes are ignored. Each check keeps the following read inside the
    // vector.
    if (pair.size() < 2 || pair[0] != FM_TAG_PASSWORD)
        return std::nullopt;
    const size_t newAt = 2 + size_t(pair[1]);
    if (newAt + 2 > pair.size() || pair[newAt] != FM_TAG_PASSWORD || newAt + 2 + pair[newAt + 1] > pair.size())
        return std::nullopt;
    // Turns a size_t offset into a vector iterator with a signed difference type.
    const auto at = [&](size_t offset) { return pair.begin() + static_cast<std::ptrdiff_t>(offset); };
    return std::make_pair(std::string(at(2), at(newAt)), std::string(at(newAt + 2), at(newAt + 2 + pair[newAt + 1])));
}

SimCardReply changePassword(SimCardBusiness &business, SimCardCall &call)
{
    const std::string name = text(call, FM_TAG_USER_NAME);
    if (business.userOf(call) != name)
        return SimCardReply::refused(Status::kNotSignedIn);
    // Anything passwordsOf cannot split is kBadFormat. The old password is checked afterwards by
    // SimCardUsers::changePassword, not here.
    const auto passwords = passwordsOf(bytes(call, FM_TAG_PASSWORD_PAIR));
    if (!passwords)
        return SimCardReply::refused(Status::kBadFormat);
    return SimCardReply::refused(business.users.changePassword(name, passwords->first, passwords->second));
}

// The query needs only a matching company, not a sign-in, so any user can be looked up by name.
// The type always goes out; texts only when non-empty; the cert type only when it is not
// kNoCertType.
SimCardReply queryUser(SimCardBusiness &business, SimCardCall &call)
{
    if (!business.companyMatches(call))
        return SimCardReply::refused(Status::kNoSuchCompany);
    const auto user = business.users.find(text(call, FM_TAG_USER_NAME));
    if (!user)
        return SimCardReply::refused(Status::kUserNotRegistered);
    std::vector<uint8_t> items;
    putByte(items, FM_TAG_USER_TYPE, user->type);
    const std::pair<uint8_t, const std::string *> texts[] = {
        {FM_TAG_MAIL, &user->mail}, {FM_TAG_PHONE, &user->phone}, {FM_TAG_REAL_NAME, &user->realName}};
    for (const auto &[tag, value] : texts) {
        if (!value->empty())
            putText(items, tag, *value);
    }
    if (user->certType != kNoCertType)
        putByte(items, FM_TAG_CERT_TYPE, user->certType);
    if (!user->certNo.empty())
        putText(items, FM_TAG_CERT_NO, user->certNo);
    return SimCardReply::done(items);
}

// Feedback needs no company match or sign-in; only an empty title is refused. infoType is stored
// exactly as byte() returns it.
SimCardReply feedbackReceived(SimCardBusiness &business, SimCardCall &call)
{
    SimCardBusiness::Feedback feedback;
    feedback.title = text(call, FM_TAG_FB_TITLE);
    feedback.infoType = byte(call, FM_TAG_FB_INFO_TYPE);
    feedback.osVersion = text(call, FM_TAG_FB_OS_VERSION);
    feedback.modelNumber = text(call, FM_TAG_FB_MODEL_NUMBER);
    feedback.basebandVersion = text(call, FM_TAG_FB_BASEBAND_VERSION);
    feedback.appVersion = text(call, FM_TAG_FB_APP_VERSION);
    feedback.content = text(call, FM_TAG_FB_CONTENT);
    if (feedback.title.empty())
        return SimCardReply::refused(Status::kBadFormat);
    business.feedback.push_back(std::move(feedback));
    return SimCardReply::done();
}

// The namespace-scope initializer runs SimCardModules::add during static initialization. The setup
// it registers copies the company code from the run's key material and binds each handler to its
// message.
const bool registered = SimCardModules::add([](CardPlatformSim &sim) {
    SimCardBusiness::of(sim).companyCode = sim.material().companyCode;
    SimCardBusiness::add(sim, FM_MSG_USER_REGISTER_1002, false, registerUser);
    SimCardBusiness::add(sim, FM_MSG_USER_MODIFY_1011, false, modifyUser);
    SimCardBusiness::add(sim, FM_MSG_LOGIN_1022, false, login);
    SimCardBusiness::add(sim, FM_MSG_MODIFY_PWD_1031, false, changePassword);
    SimCardBusiness::add(sim, FM_MSG_INFO_QUERY_1052, false, queryUser);
    SimCardBusiness::add(sim, FM_MSG_FEEDBACK_4001, false, feedbackReceived);
});

} // namespace
