#pragma once
// A streaming writer of Excel 97 workbooks (.xls: BIFF8 in a compound file). Cells are written row
// by row; the sheets and the shared strings go to temporary files as they come, so the whole
// workbook is never held in memory. finish() puts the globals, the strings and the sheets into
// the compound file under a temporary name beside the target and renames it over the target only
// when everything was written.

#include <QFile>
#include <QString>
#include <QTemporaryFile>
#include <cstdint>
#include <memory>
#include <vector>

namespace kelvora::menu {

class XlsWriter {
  public:
    static constexpr int kMaxRows = 65536;  // per sheet, header included
    static constexpr int kMaxText = 32767;  // characters in one cell

    explicit XlsWriter(QString target);
    ~XlsWriter();
    XlsWriter(const XlsWriter&) = delete;
    XlsWriter& operator=(const XlsWriter&) = delete;

    // Starts a sheet (ends the one before); its rows count from 0.
    bool beginSheet(const QString& name);
    [[nodiscard]] int row() const { return row_; }
    void text(int column, const QString& value);  // empty: no cell
    void number(int column, double value);
    void date(int column, int32_t julianDay);  // 0: no cell
    void boolean(int column, bool value);
    void nextRow() { ++row_; }

    // False (with error()) when a write failed; the target is then left as it was.
    bool finish();
    [[nodiscard]] const QString& error() const { return error_; }

  private:
    struct Sheet {
        QString name;
        int64_t offset = 0;  // in the sheets file
        int64_t dimensionsAt = 0;
        int rows = 0;
        int columns = 0;
    };
    void endSheet();
    void cellHeader(uint16_t type, uint16_t length, int column, uint16_t xf);
    void addString(const QString& value);
    void sstBytes(const char* data, size_t size);
    void writeRecord(QIODevice& out, uint16_t type, const std::string& body);
    bool fail(const QString& what);

    QString target_;
    QTemporaryFile sheets_;
    QTemporaryFile sst_;
    std::vector<Sheet> sheets_list_;
    int row_ = 0;
    int maxColumn_ = 0;
    bool inSheet_ = false;
    bool failed_ = false;
    QString error_;
    // The shared-string table being written: the bytes left in the current record.
    uint32_t strings_ = 0;
    size_t sstRecordLeft_ = 0;
    int64_t sstRecordStart_ = -1;
};

}  // namespace kelvora::menu
