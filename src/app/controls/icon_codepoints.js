.pragma library

// Code points of the Material Icons font, by ligature name plus a few plain aliases.
const codePoints = {
    "dashboard": 0xe871,
    "grid_view": 0xe9b0,
    "grid": 0xe9b0,
    "calendar_month": 0xebcc,
    "timeline": 0xe922,
    "smart_toy": 0xf06c,
    "robot": 0xf06c,
    "storage": 0xe1db,
    "light_mode": 0xe518,
    "sun": 0xe518,
    "dark_mode": 0xe51c,
    "moon": 0xe51c,
    "notifications_none": 0xe7f5,
    "sync": 0xe627,
    "bell": 0xe7f5,
    "add": 0xe145,
    "search": 0xe8b6,
    "today": 0xe8df,
    "edit": 0xe3c9,
    "schedule": 0xe8b5,
    "access_time_filled": 0xefd6,
    "place": 0xe55f,
    "warning": 0xe002,
    "star_border": 0xe83a,
    "bolt": 0xea0b,
    "local_cafe": 0xe541,
    "send": 0xe163,
    "check": 0xe5ca,
    "close": 0xe5cd,
    "chevron_left": 0xe5cb,
    "chevron_right": 0xe5cc,
    "delete": 0xe872,
    "settings": 0xe8b8,
    "timer": 0xe425,
    "repeat": 0xe040,
    "loop": 0xe028,
    "event": 0xe878,
    "check_circle": 0xe86c,
    "restore": 0xe8b3,
    "delete_outline": 0xe92e,
    "touch_app": 0xe913,
    "calendar_today": 0xe935,
    "local_fire_department": 0xef55,
    "priority_high": 0xe645,
    "playlist_add": 0xe03b,
    "import_export": 0xe0c3
};

// The glyph of a name, or an empty text for an unknown one.
function glyph(name) {
    const codePoint = codePoints[name];
    return codePoint === undefined ? "" : String.fromCodePoint(codePoint);
}
