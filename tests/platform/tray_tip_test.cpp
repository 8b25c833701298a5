#include "platform/real/factories.h"

#include <QLabel>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// A tray host reads the tooltip as markup when it looks like markup; the text
// of a contact or a note must show as typed.
TEST(TrayToolTip, ShowsTextsThatLookLikeMarkupAsTyped)
{
    for (const QString& text : {QStringLiteral("<h1>甲</h1>生日还有3天"), QStringLiteral("乙 & 丙 <b>婚日</b>"),
                                QStringLiteral("普通文本")}) {
        const QString markup = TrayToolTipMarkup(text);
        EXPECT_TRUE(Qt::mightBeRichText(markup)) << markup.toStdString();
        QTextDocument doc;
        doc.setHtml(markup);
        EXPECT_EQ(doc.toPlainText(), text) << markup.toStdString();
    }
}

TEST(TrayToolTip, KeepsItsLines)
{
    QTextDocument doc;
    doc.setHtml(TrayToolTipMarkup(QStringLiteral("第一行\r\n<第二行>")));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("第一行\n<第二行>"));
}

}  // namespace
