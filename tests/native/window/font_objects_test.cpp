// The font objects a front end keeps: one per description in use, shared, and
// let go of once no control uses it.
#include "window/font_objects.h"

#include <gtest/gtest.h>

#include <vector>

namespace quippet {
namespace {

// Checks how FontObjects shares and drops font objects, with plain ints standing for the fonts.
// Face builds a description from a face name, and the fixture's Use hands it over with a maker
// that returns the next number. A result therefore tells both which object was chosen and whether
// it was newly made.
FontSpec Face(const char* name) {
    FontSpec font;
    font.SetFace(name);
    return font;
}

class FontObjectsTest : public ::testing::Test {
protected:
    FontObjects<int>::Choice Use(Control c, const char* face) {
        // The maker runs only when a new object is needed, so made counts the objects made and is
        // also the value of the newest one.
        return objects.Use(c, Face(face), [this](const FontSpec&) { return ++made; });
    }

    FontObjects<int> objects;
    int made = 0;
};

TEST_F(FontObjectsTest, ControlsWithOneDescriptionShareOneObject) {
    EXPECT_EQ(Use(Control::ChatPane, "Arial").use, 1);
    EXPECT_EQ(Use(Control::InputPane, "Arial").use, 1);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(objects.Objects(), std::vector<int>{1});
}

TEST_F(FontObjectsTest, AnObjectIsLetGoOfOnlyWhenItsLastControlLeavesIt) {
    Use(Control::ChatPane, "Arial");
    Use(Control::InputPane, "Arial");
    const auto first = Use(Control::ChatPane, "Courier New");
    EXPECT_EQ(first.use, 2);
    EXPECT_FALSE(first.unused) << "InputPane still uses Arial";
    // ChatPane has already moved to object 2, so this move takes the last control off object 1,
    // which is then reported as unused.
    const auto second = Use(Control::InputPane, "Courier New");
    EXPECT_EQ(second.use, 2);
    EXPECT_EQ(second.unused, 1);
    EXPECT_EQ(objects.Objects(), std::vector<int>{2});
}

TEST_F(FontObjectsTest, TheSameDescriptionAgainKeepsItsObject) {
    Use(Control::ChatPane, "Arial");
    const auto again = Use(Control::ChatPane, "Arial");
    EXPECT_EQ(again.use, 1);
    EXPECT_FALSE(again.unused);
    EXPECT_EQ(made, 1);
}

TEST_F(FontObjectsTest, ADescriptionLetGoOfIsMadeAfreshWhenUsedAgain) {
    Use(Control::ChatPane, "Arial");
    Use(Control::ChatPane, "System");
    // Arial was 1 and System 2. Leaving Arial dropped object 1, so asking for it again makes 3 and
    // drops 2.
    EXPECT_EQ(Use(Control::ChatPane, "Arial").use, 3);
    EXPECT_EQ(objects.Objects(), std::vector<int>{3});
}

}  // namespace
}  // namespace quippet
