#include "platform/trophy_room.h"

#include <string>

namespace {

struct room_state {
    bool open = false;
    std::vector<trophy_row> rows;
    int page = 0;
    int pressed = -1;  // the button a press began on, -1 none
};
room_state &room() {
    static room_state r;
    return r;
}
std::vector<trophy_row> (*row_source)() = nullptr;
void (*row_click)(int image) = nullptr;

constexpr int rows_per_page = 11;
// The panel fills the surface but for a margin; its title bar holds the
// heading, the count and the close button, its foot the page arrows.
constexpr double panel_x = surface_width / 2, panel_y = surface_height / 2;
constexpr double rows_top = 104, row_height = 56;
constexpr double row_left = 40, text_left = 92;
constexpr double foot_y = 784;
constexpr double close_x = 420, close_y = 48;
constexpr double previous_x = 96, next_x = 384;

enum button_id { button_close, button_previous, button_next, button_total };

struct place {
    const char *image;
    double x, y;
};
constexpr place places[button_total] = {
    {"close_window", close_x, close_y}, {"arrow_left", previous_x, foot_y}, {"arrow_right", next_x, foot_y}};

bool shown(int b) {
    const room_state &r = room();
    if (b == button_previous) return r.page > 0;
    if (b == button_next) return r.page + 1 < trophy_room_page_count();
    return true;
}

// The image of button b while it is shown, else -1.
int shown_image(int b) { return shown(b) ? image_find(places[b].image) : -1; }

// Where button b lies, drawn as `image`.
box button_box(int b, int image) { return image_box(image, 0, places[b].x, places[b].y, 1, 1); }

// Row i of the page shown: where it lies, across the room.
box row_box(int i) {
    const double top = rows_top + i * row_height;
    return box{row_left - 16, top, surface_width - row_left + 16, top + row_height};
}

// The button under a point, or -1.
int button_at(double x, double y) {
    for (int b = 0; b < button_total; ++b) {
        const int image = shown_image(b);
        if (image < 0) continue;
        const box bb = button_box(b, image);
        if (x >= bb.left && x < bb.right && y >= bb.top && y < bb.bottom) return b;
    }
    return -1;
}

void button_act(int b) {
    room_state &r = room();
    if (row_click) row_click(image_find(places[b].image));
    if (b == button_close) {
        trophy_room_close();
    } else if (b == button_previous && r.page > 0) {
        --r.page;
    } else if (b == button_next && r.page + 1 < trophy_room_page_count()) {
        ++r.page;
    }
}

int earned_count() {
    int n = 0;
    for (const trophy_row &row : room().rows) n += row.earned ? 1 : 0;
    return n;
}

}  // namespace

void trophy_room_source_set(std::vector<trophy_row> (*source)(), void (*click)(int image)) {
    row_source = source;
    row_click = click;
}

bool trophy_room_open() {
    if (!row_source) return false;
    room_state &r = room();
    r.rows = row_source();
    r.page = 0;
    r.pressed = -1;
    r.open = true;
    log_event("trophy_room", {log_text("action", "open"), log_number("earned", earned_count())});
    return true;
}

void trophy_room_close() {
    if (!room().open) return;
    room() = room_state{};
    log_event("trophy_room", {log_text("action", "close")});
}

bool trophy_room_is_open() { return room().open; }
int trophy_room_page() { return room().page; }
int trophy_room_page_count() {
    const int n = static_cast<int>(room().rows.size());
    return n == 0 ? 1 : (n + rows_per_page - 1) / rows_per_page;
}

void trophy_room_reset() { room() = room_state{}; }

std::string trophy_room_heard() {
    const room_state &r = room();
    if (!r.open) return "";
    return "Trophy room, " + std::to_string(earned_count()) + " of " + std::to_string(static_cast<int>(r.rows.size())) +
           " earned, page " + std::to_string(r.page + 1) + " of " + std::to_string(trophy_room_page_count());
}

void trophy_room_describe(access_view &out) {
    const room_state &r = room();
    if (!r.open) return;
    out.page = "Trophy room";
    out.window = true;
    static const char *const names[button_total] = {"Close", "Previous page", "Next page"};
    for (int b = 0; b < button_total; ++b) {
        const int image = shown_image(b);
        if (image < 0) continue;
        out.items.push_back({-10 - b, button_box(b, image), "button", names[b], false});
    }
    out.items.push_back({-20, box{row_left, 20, surface_width - row_left, 86}, "text", trophy_room_heard(), false});
    const int first = r.page * rows_per_page;
    for (int i = 0; i < rows_per_page && first + i < static_cast<int>(r.rows.size()); ++i) {
        const trophy_row &row = r.rows[static_cast<size_t>(first + i)];
        out.items.push_back({-30 - i, row_box(i), "text",
                             row.name + ", " + row.how + (row.earned ? ", earned" : ", not earned"), false});
    }
}

void trophy_room_draw() {
    const room_state &r = room();
    if (!r.open) return;
    // The game beneath, darkened, then the panel.
    draw_rect(0, 0, surface_width, surface_height, rgba{6, 22, 26, 200});
    if (int panel = image_find("trophy_room"); panel >= 0) draw_image(panel, 0, panel_x, panel_y);

    text_style heading;
    heading.h = halign::center;
    heading.v = valign::middle;
    heading.xscale = heading.yscale = 0.62;
    draw_text(surface_width / 2, 36, "Trophy room", heading);
    text_style count = heading;
    count.xscale = count.yscale = 0.42;
    count.colour = rgba{255, 200, 61, 255};
    draw_text(surface_width / 2, 70,
              std::to_string(earned_count()) + " of " + std::to_string(static_cast<int>(r.rows.size())), count);

    const int trophy = image_find("trophy");
    const int first = r.page * rows_per_page;
    for (int i = 0; i < rows_per_page && first + i < static_cast<int>(r.rows.size()); ++i) {
        const trophy_row &row = r.rows[static_cast<size_t>(first + i)];
        const box rb = row_box(i);
        if (i % 2 == 0) draw_rect(rb.left, rb.top, rb.right, rb.bottom, rgba{255, 255, 255, 14});
        if (trophy >= 0) draw_image(trophy, row.earned ? 0 : 1, row_left + 20, rb.top + row_height / 2);
        const uint8_t alpha = row.earned ? 255 : 110;
        text_style name;
        name.v = valign::middle;
        name.xscale = name.yscale = 0.5;
        name.colour = rgba{255, 255, 255, alpha};
        draw_text(text_left, rb.top + 19, row.name, name);
        text_style how = name;
        how.xscale = how.yscale = 0.36;
        how.colour = row.earned ? rgba{94, 211, 165, 255} : rgba{201, 209, 207, alpha};
        draw_text(text_left, rb.top + 40, row.how, how);
    }

    for (int b = 0; b < button_total; ++b) {
        const int image = shown_image(b);
        if (image < 0) continue;
        const bool down = r.pressed == b && pointer_held() && button_at(pointer_x(), pointer_y()) == b;
        draw_image(image, down && image_frame_count(image) > 1 ? 1 : 0, places[b].x, places[b].y);
    }
    text_style pages;
    pages.h = halign::center;
    pages.v = valign::middle;
    pages.xscale = pages.yscale = 0.45;
    draw_text(surface_width / 2, foot_y, std::to_string(r.page + 1) + " / " + std::to_string(trophy_room_page_count()),
              pages);
}

bool trophy_room_covers(double, double) { return room().open; }

void trophy_room_pointer(pointer_action action, double x, double y) {
    room_state &r = room();
    if (!r.open) return;
    if (action == pointer_action::press) {
        r.pressed = button_at(x, y);
    } else if (action == pointer_action::release) {
        // Only a tap that began on the same button acts: the release of the tap
        // that opened the room does nothing here.
        const int b = button_at(x, y);
        const int began = r.pressed;
        r.pressed = -1;
        if (b >= 0 && b == began) button_act(b);
    }
}

bool trophy_room_key(int key) {
    if (!room().open) return false;
    if (key == key_escape) button_act(button_close);  // as a tap on its close button, click and all
    return true;                                      // the room is in front: no key reaches the game beneath
}
