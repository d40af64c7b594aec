// A frame's draw list as text, one command a line (a text command's laid-out
// lines indented below it), every number written so that it reads back
// exactly: two bindings that draw the same frame write the same bytes.
#pragma once

#include <string>

#include "platform/draw.h"

std::string draw_list_dump(const draw_list &list);

// What a screen reader is told, as JSON: the page, its controls (id, role,
// name, disabled, box) and the notes said since the `from`-th (counting every
// note ever said from 0), each with its frame: {"page":..,"window":..,
// "items":[..],"said":[[frame,"text"],..],"next":N}.
std::string access_dump(int64_t from);
