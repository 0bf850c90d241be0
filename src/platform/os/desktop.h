#pragma once
// The desktop's services: opening documents and web pages, starting programs without waiting, and
// the clipboard. Each sits behind an interface so tests can record what the program asked for.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <vector>

namespace kelvora::os {

class Shell {
  public:
    virtual ~Shell() = default;
    // Opens a web page in the desktop's browser; false when no program took it.
    virtual bool openUrl(const QUrl& url) = 0;
    // Opens a document with the program the desktop associates with its type.
    virtual bool openDocument(const QString& path) = 0;
    // Starts a program and returns at once. Arguments are passed as they are, never through a
    // shell, so blanks and quotes in them cannot change the command.
    virtual bool startDetached(const QString& program, const QStringList& arguments,
                               const QString& workingFolder = {}) = 0;
};

class DesktopShell final : public Shell {
  public:
    bool openUrl(const QUrl& url) override;
    bool openDocument(const QString& path) override;
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingFolder = {}) override;
};

// Records every request and answers with `answer`.
class RecordingShell final : public Shell {
  public:
    struct Request {
        enum class Kind { Url, Document, Program } kind;
        QString target;  // the URL, document path or program
        QStringList arguments;
        QString workingFolder;
    };

    bool openUrl(const QUrl& url) override;
    bool openDocument(const QString& path) override;
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingFolder = {}) override;

    std::vector<Request> requests;
    bool answer = true;
};

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    [[nodiscard]] virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
};

// The system clipboard (needs a QGuiApplication).
class SystemClipboard final : public Clipboard {
  public:
    [[nodiscard]] QString text() const override;
    void setText(const QString& text) override;
};

class MemoryClipboard final : public Clipboard {
  public:
    [[nodiscard]] QString text() const override { return text_; }
    void setText(const QString& text) override { text_ = text; }

  private:
    QString text_;
};

}  // namespace kelvora::os
