/*
 * Records typing requests and answers them from flags and counters set beforehand.
 */
#include "platform/test/TestTextInput.h"

void TestTextInput::prepare(const QString& text)
{
    prepared << text;
}

bool TestTextInput::isFrontmost(const ActiveWindow&)
{
    if (frontmostChecks < 0)
        return true;
    // With frontmostChecks = 2, two checks succeed and count it down to 0; the third and later
    // ones fail.
    if (frontmostChecks == 0)
        return false;
    --frontmostChecks;
    return true;
}

bool TestTextInput::insertThroughAccessibility(const ActiveWindow&, const QString& text)
{
    accessibilityTexts << text;
    return accessibilityWorks;
}

bool TestTextInput::postChunk(const QString& chunk, bool keyUpCarriesText)
{
    // The number of chunks accepted so far is the index of this one. A refused chunk is not
    // recorded, so a retry fails too.
    if (chunks.size() == failChunkAt)
        return false;
    chunks << chunk;
    keyUpFlags << keyUpCarriesText;
    return true;
}

void TestTextInput::pause(int ms)
{
    pauses << ms;
}
