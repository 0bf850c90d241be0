#include "menu/menu_actions.h"

#include <QApplication>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

#include "config/catmain.h"
#include "config/lsetup_form.h"
#include "config/params_form.h"
#include "core/calendar.h"
#include "core/library_tables.h"
#include "core/login.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/shutdown.h"
#include "core/small_services.h"
#include "core/users_form.h"
#include "menu/history_export.h"
#include "menu/menu_commands.h"
#include "menu/small_windows.h"
#include "records/customer_register.h"
#include "records/firearm_texts.h"
#include "reports/maillbls.h"
#include "reports/repcash.h"
#include "reports/repfa.h"
#include "reports/repinv.h"
#include "reports/reppla_form.h"
#include "reports/reppol.h"
#include "reports/reptrx.h"
#include "reports/sysrep.h"
#include "transactions/bills/reprint.h"
#include "transactions/maintenance/histdel.h"
#include "transactions/posting/trx_label.h"

namespace kelvora::menu {

namespace {

// The next visible top-level window comes forward.
void cycleWindows() {
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow()) windows << w;
    // With fewer than two windows there is nothing to switch to; this also keeps the modulo below
    // from dividing by zero.
    if (windows.size() < 2) return;
    const qsizetype at = windows.indexOf(QApplication::activeWindow());
    // From the last of three windows, (2 + 1) % 3 gives 0, the first again. When no listed window
    // is active, indexOf gives -1 and the first one is taken as well.
    QWidget* next = windows[(at + 1) % windows.size()];
    next->raise();
    next->activateWindow();
}

void customersVendors(core::RunState& rs) {
    core::hidemain(rs);
    // Declared before the borrowed table, so it is destroyed after it: VENDORS is given up first,
    // then the main window comes back, also when a call in between throws.
    struct Show {
        core::RunState& rs;
        ~Show() { core::showmain(rs); }
    } show{rs};
    core::Borrow vendors(rs, "VENDORS");
    core::check(vendors.area().setOrder("LFNAME"));
    (void)records::vendsrch(rs, 2);
}

}  // namespace

bool startFirstOf(core::RunState& rs, const QStringList& programs, const QStringList& arguments,
                  const QString& what) {
    // The order of the list is the order of preference. A program that is found but does not start
    // does not end the search; the next one is tried.
    for (const QString& program : programs) {
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty() && rs.ui().startProgram(path, arguments)) return true;
    }
    (void)core::MBox(
        rs.ui(), QStringLiteral("No ") + what + QStringLiteral(" was found on this workstation."),
        QStringLiteral("Notice"));
    return false;
}

MenuActions shopMenuActions(core::RunState& rs, MenuServices services) {
    core::RunState* r = &rs;
    MenuActions a;
    a[QStringLiteral("Login")] = [r] { core::logn(*r); };
    a[QStringLiteral("Exit")] = [r] { (void)core::extproc(*r); };
    a[QStringLiteral("Inventory Parameters")] = [r, services] {
        config::ParamsServices params;
        params.print = services.print;
        params.form4473Line = records::form4473Line;
        params.pageButtons = services.pageButtons;
        config::params(*r, params);
    };
    a[QStringLiteral("Inventory Categories")] = [r] { config::catmain(*r); };
    a[QStringLiteral("Setup Users")] = [r] {
        core::UsersForm form(*r);
        (void)r->ui().runModal(form);
    };
    a[QStringLiteral("Windows Printer Control")] = [r] {
        if (QStandardPaths::findExecutable(QStringLiteral("system-config-printer")).isEmpty() &&
            r->ui().openUrl(QUrl(QStringLiteral("http://localhost:631/printers/"))))
            return;
        (void)startFirstOf(*r, {QStringLiteral("system-config-printer")}, {},
                           QStringLiteral("printer settings"));
    };
    a[QStringLiteral("Windows Control Panel")] = [r] {
        (void)startFirstOf(
            *r,
            {QStringLiteral("gnome-control-center"), QStringLiteral("systemsettings"),
             QStringLiteral("xfce4-settings-manager"), QStringLiteral("lxqt-config"),
             QStringLiteral("mate-control-center")},
            {}, QStringLiteral("settings program"));
    };
    const std::pair<const char*, ui::EditCommand> edits[] = {
        {"Undo", ui::EditCommand::Undo},
        {"Cut", ui::EditCommand::Cut},
        {"Copy", ui::EditCommand::Copy},
        {"Paste", ui::EditCommand::Paste},
        {"Select All", ui::EditCommand::SelectAll}};
    for (const auto& [name, command] : edits)
        a[QString::fromLatin1(name)] = [command] {
            (void)ui::runEditCommand(command, QApplication::focusWidget());
        };
    a[QStringLiteral("Customers-Vendors")] = [r] { customersVendors(*r); };
    a[QStringLiteral("Delete Record")] = [r] { (void)deleteRecord(*r); };
    a[QStringLiteral("Purge Old History Records")] = [r] { transactions::histdel(*r); };
    a[QStringLiteral("Reindex/Pack Data Files")] = [r] { (void)reindexPack(*r); };
    a[QStringLiteral("Employee record modifications")] = [r] { (void)changeLogView(*r); };
    if (services.bill) {
        transactions::BillServices* bill = services.bill;
        a[QStringLiteral("Reprint bill from history")] = [r, bill] {
            transactions::ReprintHist(*r, *bill);
        };
        a[QStringLiteral("Reprint last Trx Bill")] = [r, bill] {
            transactions::ReprintLast(*r, *bill);
        };
    }
    if (services.print) {
        core::PrintServices* print = services.print;
        a[QStringLiteral("Reprint last Trx Labels")] = [r, print] {
            (void)transactions::TrxLabel(*r, transactions::LabelKind::ItemL,
                                         transactions::LabelCaller::Menu, print);
        };
        a[QStringLiteral("Print Invtry Item Label")] = [r, print] {
            (void)transactions::TrxLabel(*r, transactions::LabelKind::InvL,
                                         transactions::LabelCaller::Menu, print);
        };
        a[QStringLiteral("Transactions")] = [r, print] { reports::reptrx(*r, *print); };
        a[QStringLiteral("FireArm Log")] = [r, print] { reports::repfa(*r, *print); };
        a[QStringLiteral("Inventory")] = [r, print] { reports::repinv(*r, *print); };
        a[QStringLiteral("Workstation Cash Drawer")] = [r, print] { reports::repcash(*r, *print); };
        a[QStringLiteral("Pawn/Buy Police Report")] = [r, print] { reports::reppol(*r, *print); };
        a[QStringLiteral("WorkStation Setup")] = [r, print] {
            config::lsetup(*r, print->printers,
                           QStringLiteral("Changed parameters valid AFTER program is restarted."));
        };
        a[QStringLiteral("Overdue Pawns and LA's")] = [r, print] { reports::RepPLA(*r, *print); };
        a[QStringLiteral("Print Mailing Labels")] = [r, print] { reports::maillbls(*r, *print); };
        a[QStringLiteral("Customer/Vendor Activity")] = [r, print] {
            reports::repvend(*r, *print);
        };
    }
    a[QStringLiteral("View System Use")] = [r] { reports::sysrep(*r); };
    a[QStringLiteral("View Photo")] = [r] {
        if (auto file = choosePhoto(*r)) viewPhoto(*r, *file);
    };
    a[QStringLiteral("Copy History to XL file")] = [r] { (void)exportHistory(*r); };
    a[QStringLiteral("Contents")] = [r] { r->ui().showHelp(QStringLiteral("Kelvora")); };
    a[QStringLiteral("Function Keys Help")] = [r] { (void)FnKeys(*r); };
    a[QStringLiteral("About")] = [r] { about(*r); };
    a[QStringLiteral("Calculator")] = [r] {
        (void)startFirstOf(
            *r,
            {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
             QStringLiteral("galculator"), QStringLiteral("mate-calc"), QStringLiteral("xcalc")},
            {}, QStringLiteral("calculator"));
    };
    // The program's own calendar, to look at only.
    a[QStringLiteral("Calendar/Diary")] = [r] { (void)core::cal(*r); };
    a[QStringLiteral("Cycle Windows")] = [] { cycleWindows(); };
    a[QStringLiteral("Main Browse")] = [r] {
        if (r->hooks.MBrefresh) r->hooks.MBrefresh(*r);
    };
    return a;
}

}  // namespace kelvora::menu
