// The inspector's spin boxes as typed into, key by key: each rewrites what is
// typed by its own rule, and typing goes on after the rewritten number.
#include "inspector/KQFieldValues.h"
#include "inspector/KQRangeField.h"
#include "inspector/KQValueControl.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Everything selected, then keys; '\b' is a backspace.
void typeKeys(QAbstractSpinBox *field, const QString &keys)
{
    // Selecting first makes the opening key replace the old number. The keys then go in one at a
    // time, so the field rewrites its text between two keys as it would under a user's hands.
    field->selectAll();
    for (const QChar key : keys) {
        if (key == u'\b')
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, QString(key));
    }
}

} // namespace

// Traced for "751" in the blur field: 75 is cut to 50, the 1 lands behind it as 501, and that is
// cut to 50 again.
TEST(KQTypedField, aNumberControlsFieldRewritesEachKeystrokeByItsFieldsRule)
{
    using namespace KQInspectorFields;
    const struct
    {
        Field field;
        const char *keys;
        const char *shown;
        int value;
    } cases[] = {
        {GlowBlur, "75", "50", 50},
        {GlowBlur, "751", "50", 50},
        {StrokeWidth, "abc", "1", 1},
        {StrokeWidth, "42x", "42", 42},
        {StrokeWidth, "5\b2", "12", 12}, // emptied, it reads the minimum and the digit follows
        {ShadowBlur, "7\b", "0", 0},
        {GlowWidth, "-", "0", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.field) << " “" << c.keys << "”");
        KQValueControl control(c.field);
        // No case expects 25, so a field that ignored its keys would fail. The spy is made after
        // this call and records just what the typing emits.
        control.setValue(25);
        QSignalSpy edited(&control, &KQValueControl::valueEdited);
        typeKeys(control.field(), QString::fromUtf8(c.keys));
        EXPECT_EQ(control.field()->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(control.value(), c.value);
        // Fatal, because last() on an empty list is not allowed.
        ASSERT_FALSE(edited.isEmpty());
        EXPECT_EQ(edited.last().at(0).toInt(), c.value);
    }
}

// With 0 to 100, "1507" becomes 100 at 150, then 1007 and 100 again. A lone minus stays where the
// range goes below zero, as the start of a number, and turns into 0 where it does not.
TEST(KQTypedField, aRangeFieldReplacesWhatIsOutOfRangeAndRefusesWhatIsNoNumber)
{
    const struct
    {
        int minimum;
        int maximum;
        const char *suffix;
        bool isAngle;
        const char *keys;
        const char *shown;
    } cases[] = {
        {0, 100, " %", false, "150", "100 %"},
        {0, 100, " %", false, "1507", "100 %"}, // the cursor stays before the suffix
        {0, 100, " %", false, "4a", "4 %"},
        {-5000, 5000, "", false, "6000", "5000"},
        {-5000, 5000, "", false, "-", "-"},
        {-5000, 5000, "", false, "-60000", "-5000"},
        {0, 100, "", false, "-", "0"},
        {0, 359, "°", true, "400", "0°"},
        {0, 359, "°", true, "45", "45°"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimum << " … " << c.maximum << " “" << c.keys << "”");
        KQRangeSpinBox field;
        field.setRange(c.minimum, c.maximum);
        field.setSuffix(QString::fromUtf8(c.suffix));
        // Without this function a number out of range goes to the nearer bound, as 150 goes to
        // 100. With it 400 degrees becomes 0 and not 359.
        if (c.isAngle)
            field.setOutOfRange([](double typed) { return KQFieldValues::degreesFromField(qint64(typed)); });
        typeKeys(&field, QString::fromUtf8(c.keys));
        EXPECT_EQ(field.text(), QString::fromUtf8(c.shown));
    }
}
