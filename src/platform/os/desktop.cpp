/*
 * Hands requests to open pages or documents, start programs and use the clipboard to Qt.
 * RecordingShell launches nothing: it appends each request to a list and returns its preset
 * answer.
 */
#include "desktop.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>

namespace kelvora::os {

bool DesktopShell::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool DesktopShell::openDocument(const QString& path) {
    // fromLocalFile keeps a '#' or '%' in the path as part of the file name instead of reading it
    // as URL syntax.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopShell::startDetached(const QString& program, const QStringList& arguments,
                                 const QString& workingFolder) {
    // True means only that the program started; its exit code is not seen here.
    return QProcess::startDetached(program, arguments, workingFolder);
}

bool RecordingShell::openUrl(const QUrl& url) {
    requests.push_back({Request::Kind::Url, url.toString(), {}, {}});
    return answer;
}

bool RecordingShell::openDocument(const QString& path) {
    requests.push_back({Request::Kind::Document, path, {}, {}});
    return answer;
}

bool RecordingShell::startDetached(const QString& program, const QStringList& arguments,
                                   const QString& workingFolder) {
    requests.push_back({Request::Kind::Program, program, arguments, workingFolder});
    return answer;
}

QString SystemClipboard::text() const {
    return QGuiApplication::clipboard()->text();
}

void SystemClipboard::setText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

}  // namespace kelvora::os
