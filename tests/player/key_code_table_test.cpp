#include <gtest/gtest.h>

#include "player/KeyCodeTable.h"

TEST(KeyCodeTable, MapsEveryListedKeyAndNothingElse) {
    EXPECT_EQ(keyCodeTable().size(), 79u);
    struct Case {
        int input;
        int tool;
    };
    const Case cases[] = {
        {30, 'A'},         {44, 'Z'},         {2, '1'},          {11, '0'},        {41, '`'},
        {43, '\\'},        {57, ' '},         {203, 16777234},   {200, 16777235},  {205, 16777236},
        {208, 16777237},   {1, 16777216},     {59, 16777264},    {68, 16777273},   {87, 16777274},
        {88, 16777275},    {181, '/'},        {55, '*'},         {74, '-'},        {78, '+'},
        {156, 16777221},   {42, 16777248},    {29, 16777249},    {56, 16777251},   {58, 16777252},
    };
    for (const Case& c : cases) EXPECT_EQ(translateKeyCode(c.input), c.tool) << "input code " << c.input;
}

TEST(KeyCodeTable, KeysTheTableLacksTranslateToZero) {
    // Return, Backspace, right Shift, right Control, right Alt, keypad 7 and
    // keypad point, Num Lock, Page Up, Page Down, and codes out of range.
    for (int input : {28, 14, 54, 157, 184, 71, 83, 69, 201, 209, 0, -1, 256})
        EXPECT_EQ(translateKeyCode(input), 0) << "input code " << input;
}
