// The trophy room: the achievements screen of a system whose platform has no
// achievements service of its own (the desktop, the browser). It stands over
// the game as an overlay, as the notice does: the page beneath stays as it was
// and hears nothing while the room is open. It shows rows the game hands it
// when it opens, a page of rows at a time, and closes by its close button,
// Escape or a phone's back key.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime.h"

struct trophy_row {
    std::string name;  // "Farmville Requester"
    std::string how;   // what earns it: "Complete level 3"
    bool earned = false;
};

// Where the rows come from, asked afresh each time the room opens; and what a
// tap on one of its buttons sounds like (given the button's image), or none.
void trophy_room_source_set(std::vector<trophy_row> (*source)(), void (*click)(int image) = nullptr);

// Opens the room on its first page with the source's rows; false when there is no source.
bool trophy_room_open();
void trophy_room_close();
bool trophy_room_is_open();
// The page shown (0 first) and how many there are.
int trophy_room_page();
int trophy_room_page_count();

// The overlay's parts, for the platform's services to put together with the notice.
void trophy_room_draw();
bool trophy_room_covers(double x, double y);
void trophy_room_pointer(pointer_action action, double x, double y);
bool trophy_room_key(int key);
// What a screen reader is told of the open room: its buttons where they are
// hit, and each row of the page shown as a line of text. Empty when closed.
void trophy_room_describe(access_view &out);
// What the room says when it opens or turns a page.
std::string trophy_room_heard();
// Closed, as at a fresh start (the source stays).
void trophy_room_reset();
