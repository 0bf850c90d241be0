#include "config/params_rules.h"

namespace kelvora::config {

QString addressBlockOf(QString text) {
    text.remove(QLatin1Char('\t'));
    // Line breaks as the memo stores them (CR LF) or as the box holds them (LF).
    qsizetype breaks = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        const bool crlf =
            c == QLatin1Char('\r') && at + 1 < text.size() && text.at(at + 1) == QLatin1Char('\n');
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r')) continue;
        if (++breaks > 3) return text.left(at);
        if (crlf) ++at;
    }
    return text;
}

}  // namespace kelvora::config
