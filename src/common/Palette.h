#pragma once

#include "common/DynamicColor.h"

// The interface's named colours. Each is made once and resolved against the appearance when drawn.
namespace Palette {

const DynamicColor& uiCanvas(); // window and pane backgrounds; badges, fields, segmented track, hovered rows
const DynamicColor& uiPaper(); // surfaces: cards, outline buttons, dropdown triggers and lists, sheets
const DynamicColor& uiSidebar(); // the sidebar and secondary panels
const DynamicColor& uiInk(); // primary text and icons; the primary button's fill
const DynamicColor& uiInkSoft(); // body text of note cards and log rows
const DynamicColor& uiMidGray(); // secondary text, captions, row icons, chevrons
const DynamicColor& uiHairline(); // 1-pixel outlines and dividers
const DynamicColor& uiWarn(); // warnings
const DynamicColor& uiEmber(); // destructive actions, errors, the recording dot
const DynamicColor& uiAccent(); // the seek slider's played part, the dropdown checkmark, the selection toolbar

// Text on the primary button: white in the light appearance, black in the dark one.
const DynamicColor& uiOnInk();
// The success green, the same in both appearances.
const DynamicColor& uiSuccess();

// Translucent backgrounds of transcript text ranges.
const DynamicColor& transcriptHighlight(); // the word being spoken
const DynamicColor& searchMatch(); // every hit of the transcript search
const DynamicColor& searchCurrentMatch(); // the current hit

} // namespace Palette
