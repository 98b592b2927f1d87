#include "player/KeyCodeTable.h"

namespace {

// Tool codes of the keys that are not characters.
constexpr int toolEscape = kToolEscape, toolTab = 16777217, toolEnter = 16777221, toolInsert = 16777222,
              toolDelete = 16777223, toolHome = 16777232, toolEnd = 16777233, toolLeft = 16777234,
              toolUp = 16777235, toolRight = 16777236, toolDown = 16777237, toolShift = 16777248,
              toolControl = 16777249, toolAlt = 16777251, toolCapsLock = 16777252, toolF1 = 16777264;

std::map<int, int> makeTable() {
    std::map<int, int> table = {
        {41, '`'},  {2, '1'},   {3, '2'},   {4, '3'},   {5, '4'},   {6, '5'},   {7, '6'},   {8, '7'},
        {9, '8'},   {10, '9'},  {11, '0'},  {12, '-'},  {13, '='},  {16, 'Q'},  {17, 'W'},  {18, 'E'},
        {19, 'R'},  {20, 'T'},  {21, 'Y'},  {22, 'U'},  {23, 'I'},  {24, 'O'},  {25, 'P'},  {26, '['},
        {27, ']'},  {43, '\\'}, {30, 'A'},  {31, 'S'},  {32, 'D'},  {33, 'F'},  {34, 'G'},  {35, 'H'},
        {36, 'J'},  {37, 'K'},  {38, 'L'},  {39, ';'},  {40, '\''}, {44, 'Z'},  {45, 'X'},  {46, 'C'},
        {47, 'V'},  {48, 'B'},  {49, 'N'},  {50, 'M'},  {51, ','},  {52, '.'},  {53, '/'},
        {203, toolLeft}, {208, toolDown}, {205, toolRight}, {200, toolUp}, {1, toolEscape},
        {199, toolHome}, {207, toolEnd}, {210, toolInsert}, {211, toolDelete}, {15, toolTab},
        {58, toolCapsLock}, {42, toolShift}, {29, toolControl}, {56, toolAlt}, {57, ' '},
        {181, '/'}, {55, '*'}, {74, '-'}, {78, '+'}, {156, toolEnter},
    };
    // F1 to F10 are input codes 59 to 68; F11 and F12 come later.
    for (int i = 0; i < 10; ++i) table[59 + i] = toolF1 + i;
    table[87] = toolF1 + 10;
    table[88] = toolF1 + 11;
    return table;
}

}  // namespace

const std::map<int, int>& keyCodeTable() {
    static const std::map<int, int> table = makeTable();
    return table;
}

int translateKeyCode(int inputCode) {
    const auto& table = keyCodeTable();
    const auto found = table.find(inputCode);
    return found == table.end() ? 0 : found->second;
}
