// The help pages shipped in help/: every page the program's source opens is there with the anchor
// it asks for, and every link of every page leads to a page and anchor that exist.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace kelvora::ui {
namespace {

const QString kSource = QStringLiteral(KELVORA_SOURCE_DIR);

QString readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// The shipped pages by lower-cased name, as the help window finds them whatever their case.
QHash<QString, QString> shippedPages() {
    QHash<QString, QString> pages;
    const QDir help(kSource + QStringLiteral("/help"));
    for (const QString& name : help.entryList({QStringLiteral("*.htm")}, QDir::Files))
        pages.insert(name.toLower(), readAll(help.filePath(name)));
    return pages;
}

bool hasAnchor(const QString& html, const QString& anchor) {
    const QRegularExpression re(
        QStringLiteral(R"((?:id|name)="%1")").arg(QRegularExpression::escape(anchor)));
    return re.match(html).hasMatch();
}

struct Topic {
    QString page, anchor, where;
};

// Every page (and anchor) named in src/: "Page.htm#anchor" literals, a page and anchor handed to
// showHelp apart, and the parameter forms' help buttons, which share one page.
QList<Topic> topicsInSource() {
    const QRegularExpression literal(QStringLiteral(R"re("(\w+\.htm)(?:#(\w+))?")re"));
    const QRegularExpression apart(QStringLiteral(
        R"re(showHelp\(QStringLiteral\("(\w+\.htm)"\),\s*QStringLiteral\("(\w+)"\))re"));
    const QRegularExpression paramsPage(QStringLiteral(R"re(kParamsHelpTopic = "(\w+\.htm)")re"));
    const QRegularExpression paramsButton(
        QStringLiteral(R"re(helpButtonFor\([^,]+,\s*"(\w+)"\))re"));
    QList<Topic> topics;
    QString params;
    QList<Topic> paramsAnchors;
    QDirIterator it(kSource + QStringLiteral("/src"),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString text = readAll(path);
        const QString where = QDir(kSource).relativeFilePath(path);
        for (const auto& m : literal.globalMatch(text))
            topics.append({m.captured(1), m.captured(2), where});
        for (const auto& m : apart.globalMatch(text))
            topics.append({m.captured(1), m.captured(2), where});
        if (const auto m = paramsPage.match(text); m.hasMatch()) params = m.captured(1);
        for (const auto& m : paramsButton.globalMatch(text))
            paramsAnchors.append({QString(), m.captured(1), where});
    }
    for (Topic& t : paramsAnchors) {
        t.page = params;
        topics.append(t);
    }
    return topics;
}

TEST(ShippedHelp, EveryTopicTheProgramOpensIsAPageWithItsAnchor) {
    const auto pages = shippedPages();
    ASSERT_TRUE(pages.contains(QStringLiteral("index.htm")));
    const QList<Topic> topics = topicsInSource();
    ASSERT_GT(topics.size(), 10);
    for (const Topic& t : topics) {
        const auto page = pages.constFind(t.page.toLower());
        ASSERT_NE(page, pages.constEnd())
            << "no page " << t.page.toStdString() << " for " << t.where.toStdString();
        if (!t.anchor.isEmpty()) {
            EXPECT_TRUE(hasAnchor(*page, t.anchor))
                << t.page.toStdString() << " lacks #" << t.anchor.toStdString() << " for "
                << t.where.toStdString();
        }
    }
}

TEST(ShippedHelp, EveryLinkLeadsToAPageAndAnchorOfTheSet) {
    const QDir help(kSource + QStringLiteral("/help"));
    const QRegularExpression href(QStringLiteral(R"re(href="([^"]*)")re"));
    const QStringList names = help.entryList({QStringLiteral("*.htm")}, QDir::Files);
    const QSet<QString> files(names.begin(), names.end());
    const auto pages = shippedPages();
    for (const QString& name : names) {
        const QString html = pages.value(name.toLower());
        EXPECT_FALSE(html.contains(QStringLiteral("<script"), Qt::CaseInsensitive))
            << name.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("charset=\"utf-8\""), Qt::CaseInsensitive))
            << name.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("href=\"help.css\""))) << name.toStdString();
        for (const auto& m : href.globalMatch(html)) {
            const QString link = m.captured(1);
            if (link == QStringLiteral("help.css")) {
                EXPECT_TRUE(QFile::exists(help.filePath(link)));
                continue;
            }
            const qsizetype hash = link.indexOf(QLatin1Char('#'));
            const QString file = hash < 0 ? link : link.left(hash);
            const QString anchor = hash < 0 ? QString() : link.mid(hash + 1);
            const QString target = file.isEmpty() ? name : file;
            ASSERT_TRUE(files.contains(target))
                << name.toStdString() << " links to " << link.toStdString();
            if (!anchor.isEmpty()) {
                EXPECT_TRUE(hasAnchor(pages.value(target.toLower()), anchor))
                    << name.toStdString() << " links to " << link.toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace kelvora::ui
