#include "core/login.h"

#include "core/password_form.h"
#include "core/record_fields.h"
#include "core/run_hooks.h"
#include "core/run_state.h"
#include "core/statlog.h"
#include "core/users_table.h"
#include "core/workarea_stack.h"
#include "platform/os/code_page.h"

namespace kelvora::core {

namespace {

// Holds copies of the fields, so a user can still be used after EndFile has given the table back.
struct UserRow {
    int userNo = 0;
    int access = 0;
    QString name;
    QString title;
};

UserRow readUser(const dbf::WorkArea& area) {
    auto text = [&](const char* field) { return os::decodeText(textOf(area, field)); };
    return {static_cast<int>(numberOf(area, "USER_NO")), static_cast<int>(numberOf(area, "ACCESS")),
            text("NAME"), text("TITLE")};
}

// The first row in stored order that is not deleted and has a number other than 0.
std::optional<UserRow> firstUser(RunState& state) {
    UseFile(state, "USERS");
    dbf::WorkArea& area = *state.db().selected();
    check(area.setOrder(""));
    std::optional<UserRow> found;
    check(area.goTop());
    for (; !area.eof() && !found; check(area.skip(1)))
        if (!area.deleted() && static_cast<int>(numberOf(area, "USER_NO")) != 0)
            found = readUser(area);
    EndFile(state, "USERS");
    return found;
}

// Scans from the top for a row that is not deleted, since a deleted row may carry the same number.
std::optional<UserRow> userByNumber(RunState& state, int userNo) {
    UseFile(state, "USERS", std::string_view("USER_NO"));
    dbf::WorkArea& area = *state.db().selected();
    std::optional<UserRow> found;
    check(area.goTop());
    for (; !area.eof() && !found; check(area.skip(1)))
        if (!area.deleted() && static_cast<int>(numberOf(area, "USER_NO")) == userNo)
            found = readUser(area);
    EndFile(state, "USERS");
    return found;
}

// Gives 0 when LOCAL is not open, which logcheck takes as no station to check.
int stationNumber(RunState& state) {
    const dbf::WorkArea* local = state.db().area("LOCAL");
    return local ? static_cast<int>(numberOf(*local, "STATION_NO")) : 0;
}

int localUser(RunState& state) {
    const dbf::WorkArea* local = state.db().area("LOCAL");
    return local ? static_cast<int>(numberOf(*local, "USER_NO")) : 0;
}

// The rows and the item count are cleared together, because logcheck takes a count other than 0 as
// a transaction in progress.
void emptyTransaction(RunState& state) {
    if (dbf::WorkArea* trx = state.db().area("TRX")) check(trx->zap());
    state.trx.items = 0;
}

}  // namespace

int login(RunState& state) {
    const int station = stationNumber(state);
    if (!LogSetup(state)) {
        auto user = firstUser(state);
        if (!user) return 0;
        // The access level is set before StatLog runs and taken back when the result is -1.
        state.maccess = user->access;
        const int result = StatLog(state, user->name, user->userNo, station);
        if (result == -1) {
            emptyTransaction(state);
            state.maccess = 0;
        }
        return result;
    }

    readEveryUser(state);
    PasswordForm form(state);
    // The form answers with a user number or one of two special codes, so both codes must be
    // handled before the number is looked up.
    const int chosen = state.ui().runModal(form);
    if (chosen == PasswordForm::kCancelled) return 0;
    if (chosen == PasswordForm::kLogout) {
        state.maccess = 0;
        // A logout is recorded as user 0 with an empty name.
        return StatLog(state, QString(), 0, station);
    }
    // The row is read afresh by number; if it is no longer there, the login ends with 0 and the
    // access level stays as it was.
    auto user = userByNumber(state, chosen);
    if (!user) return 0;
    state.maccess = user->access;
    state.mtitle = os::encodeText(user->title);
    // A level-5 login is the moment to leave no plain password of older data behind.
    if (user->access == 5) convertPlainPasswords(state);
    const int result = StatLog(state, user->name, user->userNo, station);
    if (result == -1) state.maccess = 0;
    return result;
}

void logn(RunState& state) {
    if (LogSetup(state)) {
        (void)login(state);
        return;
    }
    state.ui().box(QStringLiteral("No logins have been setup. ") +
                       QStringLiteral("Select Setup/Users to change password or add users."),
                   QStringLiteral("Notice!"));
}

void logcheck(RunState& state, const std::string& message) {
    // A transaction with items is not interrupted; the check waits for a later call.
    if (state.trx.items != 0) return;
    dbf::WorkArea* statlog = state.db().area("STATLOG");
    const int station = stationNumber(state);
    if (!statlog || station < 1) return;
    auto rows = statlog->recordCount();
    check(rows.status());
    // The station number is also the record number in STATLOG: station 3 is compared with record
    // 3, and a station beyond the last record has nothing to compare.
    if (static_cast<uint32_t>(station) > *rows) return;
    // Remembered so that the caller's work area can be selected again once the row has been read.
    const int selected = state.db().selectedNumber();
    check(statlog->goTo(static_cast<uint32_t>(station)));
    check(statlog->refresh());
    const int logged = static_cast<int>(numberOf(*statlog, "USER_NO"));
    (void)state.db().select(selected);
    const int ours = localUser(state);
    if (logged == ours) return;
    state.ui().box(os::decodeText(message), QStringLiteral("Notice:"));
    // Logging out comes before closeAll, while the tables are still open, and is skipped when
    // LOCAL names no user.
    if (ours > 0) lgout(state);
    (void)state.db().closeAll();  // the program ends refused: nothing was written since the start
    state.endProgram();
}

// Writes the first usable user into LOCAL, the number logcheck later compares with STATLOG. With a
// login setup, LOCAL is left alone.
void presetLoginUser(RunState& state) {
    if (LogSetup(state)) return;
    auto user = firstUser(state);
    dbf::WorkArea* local = state.db().area("LOCAL");
    if (!user || !local) return;
    store(*local, "USER_NO", dbf::Value::number(user->userNo));
    check(local->flush());
}

void installLoginHooks(RunHooks& steps) {
    steps.presetLoginUser = [](RunState& s) { presetLoginUser(s); };
    steps.login = [](RunState& s) { return login(s); };
    steps.logcheck = [](RunState& s, const std::string& message) { logcheck(s, message); };
    steps.lgout = [](RunState& s) { lgout(s); };
    steps.logn = [](RunState& s) { logn(s); };
}

}  // namespace kelvora::core
