#include "core/unit_journal.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QIODevice>

#include "core/run_state.h"
#include "platform/dbf/field_codec.h"
#include "platform/dbf/table.h"
#include "platform/os/files.h"

namespace kelvora::core {

namespace {

constexpr char kMagic[] = "KELVORA UNDO 1";
constexpr int kHashLength = 32;  // SHA-256

QByteArray bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

std::string text(const QByteArray& b) {
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

void putImage(QDataStream& out, const RowImage& image) {
    out << bytes(image.record) << static_cast<quint32>(image.memos.size());
    for (const std::string& memo : image.memos)
        out << bytes(memo);
}

bool getImage(QDataStream& in, RowImage& image) {
    QByteArray record;
    quint32 memos = 0;
    in >> record >> memos;
    if (in.status() != QDataStream::Ok || memos > 4096) return false;
    image.record = text(record);
    image.memos.clear();
    for (quint32 i = 0; i < memos; ++i) {
        QByteArray memo;
        in >> memo;
        image.memos.push_back(text(memo));
    }
    return in.status() == QDataStream::Ok;
}

}  // namespace

QString journalPath(const RunState& rs) {
    return QString::fromStdString(rs.localpath) + QStringLiteral("UNDO.JNL");
}

dbf::Status writeJournal(const QString& path, const Journal& journal, dbf::Durability durability) {
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << QByteArray(kMagic) << bytes(journal.caption)
            << static_cast<quint32>(journal.entries.size());
        for (const JournalEntry& entry : journal.entries) {
            out << static_cast<quint8>(entry.kind) << bytes(entry.table)
                << static_cast<quint32>(entry.recno);
            if (entry.kind == JournalEntry::Kind::Change) putImage(out, entry.before);
            putImage(out, entry.after);
        }
    }
    // The hash makes a journal cut short or overwritten by anything else unreadable, never
    // half applied.
    body += QCryptographicHash::hash(body, QCryptographicHash::Sha256);
    return os::Files::replace(path, body, durability);
}

std::optional<Journal> parseJournal(const QByteArray& bytes) {
    if (bytes.size() <= kHashLength) return std::nullopt;
    const QByteArray body = bytes.left(bytes.size() - kHashLength);
    if (QCryptographicHash::hash(body, QCryptographicHash::Sha256) != bytes.right(kHashLength))
        return std::nullopt;
    QDataStream in(body);
    in.setVersion(QDataStream::Qt_6_0);
    QByteArray magic;
    QByteArray caption;
    quint32 count = 0;
    in >> magic >> caption >> count;
    if (in.status() != QDataStream::Ok || magic != QByteArray(kMagic)) return std::nullopt;
    Journal journal;
    journal.caption = text(caption);
    for (quint32 i = 0; i < count; ++i) {
        JournalEntry entry;
        quint8 kind = 0;
        QByteArray table;
        quint32 recno = 0;
        in >> kind >> table >> recno;
        if (in.status() != QDataStream::Ok) return std::nullopt;
        if (kind != static_cast<quint8>(JournalEntry::Kind::Change) &&
            kind != static_cast<quint8>(JournalEntry::Kind::Append))
            return std::nullopt;
        entry.kind = static_cast<JournalEntry::Kind>(kind);
        entry.table = text(table);
        entry.recno = recno;
        if (entry.kind == JournalEntry::Kind::Change && !getImage(in, entry.before))
            return std::nullopt;
        if (!getImage(in, entry.after)) return std::nullopt;
        journal.entries.push_back(std::move(entry));
    }
    if (!in.atEnd()) return std::nullopt;
    return journal;
}

dbf::Result<RowImage> readImage(dbf::Table& table, uint32_t recno) {
    RowImage image;
    image.record.assign(table.recordLength(), '\0');
    if (dbf::Status s = table.readRecord(recno, image.record.data()); !s) return s;
    for (int i = 0; i < table.fieldCount(); ++i) {
        if (table.field(i).type != 'M') continue;
        auto memo = table.readMemo(image.record.data(), i);
        if (!memo) return memo.status();
        image.memos.push_back(std::move(*memo));
    }
    return image;
}

bool sameRecordBytes(const dbf::Table& table, const std::string& a, const std::string& b) {
    if (a.size() != b.size() || a.empty() || a[0] != b[0]) return false;
    for (const dbf::FieldInfo& f : table.fields()) {
        // A memo's block number (its text is compared apart); an autoincrement value the table
        // gave an appended row.
        if (f.type == 'M' || f.isAutoIncrement()) continue;
        if (dbf::fieldBytes(f, a.data()) != dbf::fieldBytes(f, b.data())) return false;
    }
    return true;
}

bool sameRow(const dbf::Table& table, const RowImage& a, const RowImage& b) {
    return a.memos == b.memos && sameRecordBytes(table, a.record, b.record);
}

}  // namespace kelvora::core
