#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>
#include <gtest/gtest.h>

// Every caption, label and the company name are Thai: without a font that has
// the Thai letters they draw as empty boxes.
TEST(ThaiFont, AnInstalledFontDrawsTheThaiLetters)
{
    const QStringList families = QFontDatabase::families(QFontDatabase::Thai);
    ASSERT_FALSE(families.isEmpty()) << "no installed font covers Thai: scripts/setup.sh installs fonts-thai-tlwg";
    bool drawn = false;
    for (const QString& family : families) {
        const QFontMetrics fm{QFont(family)};
        // KO KAI, SARA AM and MAI EK: a letter, a spacing vowel and a tone mark.
        if (fm.inFontUcs4(0x0E01) && fm.inFontUcs4(0x0E33) && fm.inFontUcs4(0x0E48)) {
            drawn = true;
            break;
        }
    }
    EXPECT_TRUE(drawn) << families.join(", ").toStdString();
}
