#pragma once
// The system's temporary folder and temporary files.

#include <QString>

namespace kelvora::os {

// The temporary folder with its closing separator.
[[nodiscard]] QString tempFolder();

// A fixed name in the temporary folder ("TEMPHOTO.JPG", "FingerPrint.gif"): shared by the program's
// steps that hand a file to each other, so it is not unique and not erased by anyone in particular.
[[nodiscard]] QString tempFilePath(const QString& name);

// A unique file in the temporary folder, created empty (so no other process can take the name) and
// erased when its owner goes away.
class TempFile {
  public:
    // `suffix` such as ".bmp" keeps the extension that tells a format.
    explicit TempFile(const QString& suffix = {});
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&& other) noexcept;

    // Empty when the file could not be created.
    [[nodiscard]] const QString& path() const noexcept { return path_; }
    [[nodiscard]] bool valid() const noexcept { return !path_.isEmpty(); }

    // Hands the file over: it is no longer erased by this object.
    QString release();

  private:
    void erase();
    QString path_;
};

}  // namespace kelvora::os
