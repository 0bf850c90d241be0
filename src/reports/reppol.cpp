#include "reports/reppol.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include "config/category_desc.h"
#include "core/bit_flags.h"
#include "core/code_lists.h"
#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/pcdone.h"
#include "core/record_fields.h"
#include "core/record_lock.h"
#include "core/small_services.h"
#include "platform/os/code_page.h"
#include "platform/os/hooks.h"
#include "platform/ui/date_format.h"
#include "platform/ui/hot_keys.h"
#include "records/customer_register.h"
#include "reports/police_lines.h"
#include "reports/police_rows.h"
#include "reports/report_file_header.h"
#include "reports/report_pattern.h"
#include "reports/reppol_form.h"
#include "reports/repshow.h"
#include "reports/reptrx.h"
#include "reports/trx_lines.h"

namespace kelvora::reports {

namespace {

const char* outputName(PoliceOutput output) {
    switch (output) {
        case PoliceOutput::View:
            return "View";
        case PoliceOutput::Print:
            return "Print";
        case PoliceOutput::File:
            return "File";
    }
    return "View";
}

QString isoDate(const QDate& d) {
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

QString decoded(const std::string& stored) {
    return os::decodeText(core::trimRight(stored));
}

// One reported row and its customer's fields, as polrep is given them.
QJsonObject hookRow(core::RunState& rs, const PoliceRow& r, const PoliceCustomer& c) {
    return QJsonObject{
        {QStringLiteral("trx_type"), QString::fromStdString(r.type)},
        {QStringLiteral("trx_no"), decoded(r.trxNo)},
        {QStringLiteral("item_no"), decoded(r.itemNo)},
        {QStringLiteral("date"), isoDate(r.date)},
        {QStringLiteral("time"), decoded(r.time)},
        {QStringLiteral("amount"), QString::fromStdString(r.amount.text(2))},
        {QStringLiteral("vend_no"), r.vendNo},
        {QStringLiteral("category"), QString::fromStdString(core::string2hex(r.category))},
        {QStringLiteral("des0"), os::decodeText(config::des0(rs, r.category))},
        {QStringLiteral("memo"), decoded(r.memo)},
        {QStringLiteral("lname"), decoded(c.lname)},
        {QStringLiteral("fname"), decoded(c.fname)},
        {QStringLiteral("mi"), decoded(c.mi)},
        {QStringLiteral("dob"), isoDate(c.dob)},
        {QStringLiteral("race"), decoded(c.race)},
        {QStringLiteral("sex"), decoded(c.sex)},
        {QStringLiteral("address1"), decoded(c.address1)},
        {QStringLiteral("address2"), decoded(c.address2)},
        {QStringLiteral("city"), decoded(c.city)},
        {QStringLiteral("state_prov"), decoded(c.state)},
        {QStringLiteral("postal_zip"), decoded(c.zip)},
        {QStringLiteral("phone_no1"), decoded(c.phone1)},
        {QStringLiteral("id1"), decoded(c.id1)},
        {QStringLiteral("id2"), decoded(c.id2)},
        {QStringLiteral("height"), QString::fromStdString(c.height.text(2))},
        {QStringLiteral("weight"), c.weight},
        {QStringLiteral("hair"), QString::fromStdString(core::trimRight(c.hair))},
        {QStringLiteral("eyes"), QString::fromStdString(core::trimRight(c.eyes))},
    };
}

// polrep, when the program folder holds it; true when it produced the output itself (its lines,
// cut or padded to 88, are then PawnTemp's). A missing or failed hook answers false.
bool polrep(core::RunState& rs, PoliceOutput output, const PoliceChoices& choices,
            const PoliceRange& range, const std::vector<PoliceRow>& rows, PolrepAnswer& answer) {
    if (rs.localpath.empty()) return false;
    const QString program = QString::fromStdString(rs.localpath);
    const QString data = QString::fromStdString(rs.datapath);
    const bool separate = QDir(program).canonicalPath() != QDir(data).canonicalPath();
    const os::HookRunner runner(program, separate ? data : QString());
    if (!runner.exists(QStringLiteral("polrep"))) return false;
    QJsonArray list;
    for (const PoliceRow& r : rows)
        list.append(hookRow(rs, r, policeCustomer(rs, r.vendNo)));
    const QJsonObject inputs{
        {QStringLiteral("call"), QStringLiteral("policeReport")},
        {QStringLiteral("output"), QString::fromLatin1(outputName(output))},
        {QStringLiteral("sequentialNumbers"), choices.pawnBuyNumbers},
        {QStringLiteral("startDate"), isoDate(choices.first)},
        {QStringLiteral("endDate"), isoDate(choices.last)},
        {QStringLiteral("customers"), choices.cust},
        {QStringLiteral("vend_no"), range.customer},
        {QStringLiteral("dataFolder"), data},
        {QStringLiteral("rows"), list},
    };
    const os::HookResult result = runner.run(QStringLiteral("polrep"), inputs, {}, data);
    if (!result.resultTrue()) return false;
    dbf::WorkArea* temp = rs.db().area(kPawnTemp);
    for (const auto& line : result.outputs.value(u"lines").toArray()) {
        std::string text = os::encodeText(line.toString());
        text.resize(kPoliceLineWidth, ' ');
        dbf::Row row;
        row.values = {dbf::Value::character(text)};
        if (temp) core::check(temp->appendRow(row).status());
    }
    answer.tookOver = true;
    if (output == PoliceOutput::File) {
        answer.fileWritten = result.outputs.value(u"fileWritten").toBool();
        const QString ext = result.outputs.value(u"fileExt").toString();
        if (!ext.isEmpty()) answer.fileExt = ext;
        answer.fileHeader = result.outputs.value(u"fileHeader").toBool(true);
    }
    return true;
}

// The customer of a one-customer report; 0 when the picker was quit.
int chooseCustomer(core::RunState& rs) {
    core::Borrow vendors(rs, "VENDORS");
    core::check(vendors.area().setOrder("LFNAME"));
    return records::vendsrch(rs, 0);
}

}  // namespace

std::string policeSpan(const QDate& first, const QDate& last) {
    const LineContext span{ui::DateFormat::fromLocale(), first, last, {}, {}};
    return reportSpan(span);
}

bool GetLines(core::RunState& rs, PoliceOutput output, const PoliceChoices& choices,
              PolrepAnswer& answer) {
    PoliceRange range;
    range.first = choices.first;
    range.last = choices.last;
    if (choices.cust == 2) {
        range.customer = chooseCustomer(rs);
        if (range.customer == 0) return false;
    }
    dbf::WorkArea* temp = rs.db().area(kPawnTemp);
    // Lines of an earlier run are deleted and hidden.
    if (temp) core::check(temp->deleteFor().status());
    const QString generating = QString::fromLatin1(kGeneratingReport);
    (void)core::pcdone(rs, true, 0, generating);
    struct Close {
        core::RunState& rs;
        ~Close() { (void)core::pcdone(rs); }
    } close{rs};
    const std::vector<PoliceRow> rows = policeRows(
        rs, range, [&](double done) { (void)core::pcdone(rs, true, done * 0.5, generating); });
    if (polrep(rs, output, choices, range, rows, answer)) return true;
    const std::vector<PoliceTrx> trxs = policeTransactions(rs, rows, choices.pawnBuyNumbers);
    (void)core::pcdone(rs, true, 75, generating);
    for (const std::string& line :
         policeLines(trxs, rs.clock().today(), ui::DateFormat::fromLocale())) {
        dbf::Row row;
        row.values = {dbf::Value::character(line)};
        if (temp) core::check(temp->appendRow(row).status());
    }
    (void)core::pcdone(rs, true, 100, generating);
    return true;
}

bool policeOutput(core::RunState& rs, core::PrintServices& print, PoliceOutput output,
                  const PoliceChoices& choices) {
    PolrepAnswer answer;
    if (!GetLines(rs, output, choices, answer)) return true;
    if (dbf::WorkArea* temp = rs.db().area(kPawnTemp)) core::check(temp->goTop());
    const std::string span = policeSpan(choices.first, choices.last);
    ReportHeadings headings;
    headings.headLine0 = choices.pawnBuyNumbers ? kPoliceHeadingPb : kPoliceHeadingTrx;
    headings.headLine = kPoliceHeadingItems;
    const ui::DateFormat dates = ui::DateFormat::fromLocale();
    switch (output) {
        case PoliceOutput::View: {
            const ui::ClearedHotKeys cleared(rs.ui().hotKeys());
            Repshow(rs, QStringLiteral("Pawn/Buy Police Report ") + os::decodeText(span),
                    os::decodeText(headings.headLine), os::decodeText(headings.headLine0), false);
            return true;
        }
        case PoliceOutput::Print:
            headings.footerL =
                reportDate(dates, rs.clock().today()) + " - Pawn/Buy Police Report " + span;
            headings.printAddress = true;
            (void)printPawnTemp(rs, print, headings);
            return true;
        case PoliceOutput::File: {
            if (answer.fileWritten) return true;
            ui::FileDialogSpec spec;
            spec.title = QString::fromLatin1(kPoliceFileTitle);
            const QString name = QStringLiteral("POLICE.") + answer.fileExt;
            const QString proposed = proposedReportFile(name);
            spec.folder = QFileInfo(proposed).absolutePath();
            spec.fileName = name;
            const auto chosen = rs.ui().saveFile(spec);
            if (!chosen || chosen->trimmed().isEmpty()) return false;
            headings.footerL = "POLICE REPORT " + span;
            const os::Status written =
                answer.fileHeader
                    ? writeReportFile(rs, *chosen, headings, kPoliceLineWidth, LinePadding::Kept)
                    : writeReportLines(rs, *chosen);
            if (!written.ok()) {
                (void)core::MBox(rs.ui(),
                                 QStringLiteral("Cannot write the file ") + *chosen +
                                     QStringLiteral(": ") + written.message(),
                                 QStringLiteral("Error"));
                return false;
            }
            (void)core::MBox(rs.ui(), QString::fromLatin1(kPoliceWritten) + *chosen,
                             QStringLiteral("Notice:"));
            return true;
        }
    }
    return true;
}

bool paramsFlag(core::RunState& rs, int bit) {
    if (!rs.db().area("PARAMS")) return false;
    core::Borrow params(rs, "PARAMS");
    dbf::WorkArea& area = params.area();
    if (area.eof()) return false;
    // Read afresh: another station may have set a bit since the row was last read here.
    core::check(area.goTo(area.recno()));
    return core::CBit(bit, core::fieldOf(area, "FLAGS").bytes());
}

void storeParamsFlag(core::RunState& rs, int bit, bool on) {
    core::Borrow params(rs, "PARAMS");
    dbf::WorkArea& area = params.area();
    core::HeldRecordLock lock(rs, area);
    core::check(lock.status());
    const std::string flags = core::fieldOf(area, "FLAGS").bytes();
    core::check(
        area.replace("FLAGS", dbf::Value::character(core::SetCBit(rs.ui(), bit, flags, on))));
    core::check(area.flush());
    lock.release();
}

void reppol(core::RunState& rs, core::PrintServices& print) {
    core::hidemain(rs);
    struct Show {
        core::RunState& rs;
        ~Show() { core::showmain(rs); }
    } show{rs};
    const ui::ClearedHotKeys cleared(rs.ui().hotKeys());
    PawnTemp temp(rs, {}, kPoliceLineWidth);
    RepPolForm form(rs);
    // Save To File brings the form back when no file was written.
    while (true) {
        (void)rs.ui().runModal(form);
        const auto output = form.output();
        if (!output) return;
        if (policeOutput(rs, print, *output, form.choices())) return;
    }
}

}  // namespace kelvora::reports
