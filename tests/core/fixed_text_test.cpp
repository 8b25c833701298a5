#include "core/fixed_text.h"

#include <gtest/gtest.h>

// A value copied into a field is cut to its width as one assigned is, never
// splitting a character in two, and goes into the block the field has.
TEST(FixedText, AssignCutsAsAssignmentAndKeepsTheBlock)
{
    const QString surrogates = QStringLiteral("甲乙") + QString::fromUcs4(U"\U00020000");  // 4 units
    for (const QString& value : {QString(), QStringLiteral("短"), QStringLiteral("恰好五个字"), QStringLiteral("多于五个字的值"),
                                 surrogates, QString(QStringLiteral("甲乙丙丁") + QString::fromUcs4(U"\U00020000"))}) {
        FixedText<5> assigned, copied;
        assigned = value;
        copied.assign(value);
        EXPECT_EQ(copied.str(), assigned.str()) << value.toStdString();
    }
    FixedText<10> field;
    field.assign(u"一个较长的值");
    const QChar* block = field.str().constData();
    field.assign(u"短值");
    EXPECT_EQ(field.str(), QStringLiteral("短值"));
    field.assign({});
    EXPECT_TRUE(field.isEmpty());
    field.assign(u"又一个值");
    EXPECT_EQ(field.str().constData(), block);
    // A copy made of the field keeps its value when the field takes another.
    const QString kept = field.str();
    field.assign(u"新值");
    EXPECT_EQ(kept, QStringLiteral("又一个值"));
    EXPECT_EQ(field.str(), QStringLiteral("新值"));
}
