/*
 * Translates one WebDriver input event into a GDK event and delivers it straight to the web view's
 * widget. Position, modifier state and the screen origin are worked out once, then the branch for
 * the event's kind fills in its own fields and the seat's keyboard or pointer as the device. The
 * window reference is set last, for all kinds alike, and the event is freed on return.
 */
#include "services/automation/input_events.hh"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

namespace sanvelora::automation {

namespace {

using webdriver::InputEvent;

// The first code point of a UTF-8 text.
gunichar first_code_point(const std::string& text) {
  // Zero stands for empty or invalid text. The check comes first because g_utf8_get_char needs
  // valid UTF-8.
  if (text.empty() || !g_utf8_validate(text.c_str(), static_cast<gssize>(text.size()), nullptr)) return 0;
  return g_utf8_get_char(text.c_str());
}

// The GDK key of a W3C key value: the keys of the W3C table (U+E000 to U+E05D), else the
// character's own key.
guint keyval_of(const std::string& key) {
  const gunichar c = first_code_point(key);
  switch (c) {
    case 0xE001: return GDK_KEY_Cancel;
    case 0xE002: return GDK_KEY_Help;
    case 0xE003: return GDK_KEY_BackSpace;
    case 0xE004: return GDK_KEY_Tab;
    case 0xE005: return GDK_KEY_Clear;
    case 0xE006: return GDK_KEY_Return;
    case 0xE007: return GDK_KEY_KP_Enter;
    case 0xE008: return GDK_KEY_Shift_L;
    case 0xE009: return GDK_KEY_Control_L;
    case 0xE00A: return GDK_KEY_Alt_L;
    case 0xE00B: return GDK_KEY_Pause;
    case 0xE00C: return GDK_KEY_Escape;
    case 0xE00D: return GDK_KEY_space;
    case 0xE00E: return GDK_KEY_Page_Up;
    case 0xE00F: return GDK_KEY_Page_Down;
    case 0xE010: return GDK_KEY_End;
    case 0xE011: return GDK_KEY_Home;
    case 0xE012: return GDK_KEY_Left;
    case 0xE013: return GDK_KEY_Up;
    case 0xE014: return GDK_KEY_Right;
    case 0xE015: return GDK_KEY_Down;
    case 0xE016: return GDK_KEY_Insert;
    case 0xE017: return GDK_KEY_Delete;
    case 0xE018: return GDK_KEY_semicolon;
    case 0xE019: return GDK_KEY_equal;
    case 0xE024: return GDK_KEY_KP_Multiply;
    case 0xE025: return GDK_KEY_KP_Add;
    case 0xE026: return GDK_KEY_KP_Separator;
    case 0xE027: return GDK_KEY_KP_Subtract;
    case 0xE028: return GDK_KEY_KP_Decimal;
    case 0xE029: return GDK_KEY_KP_Divide;
    case 0xE03D: return GDK_KEY_Super_L;
    case 0xE050: return GDK_KEY_Shift_R;
    case 0xE051: return GDK_KEY_Control_R;
    case 0xE052: return GDK_KEY_Alt_R;
    case 0xE053: return GDK_KEY_Super_R;
    default: break;
  }
  // Both ranges rely on GDK numbering these keys in sequence: 0xE01C is 2 past the start and gives
  // GDK_KEY_KP_2, and 0xE035 is 4 past its start and gives GDK_KEY_F5.
  if (c >= 0xE01A && c <= 0xE023) return GDK_KEY_KP_0 + (c - 0xE01A);
  if (c >= 0xE031 && c <= 0xE03C) return GDK_KEY_F1 + (c - 0xE031);
  return gdk_unicode_to_keyval(c);
}

// With Shift held a letter is typed as its capital, as the keyboard's map gives it.
guint shifted(guint keyval, bool shift) {
  if (!shift) return keyval;
  const gunichar c = gdk_keyval_to_unicode(keyval);
  // "a" becomes "A", while "1" and keys without a character, such as the arrows, stay as they are.
  return c != 0 && g_unichar_islower(c) ? gdk_unicode_to_keyval(g_unichar_toupper(c)) : keyval;
}

// The modifiers and held buttons as a GDK mask. Bit n of buttons stands for GDK button n + 1, so a
// value of 5 sets the masks of buttons 1 and 3; higher bits are ignored.
guint state_of(const InputEvent& e) {
  guint state = 0;
  if (e.shift) state |= GDK_SHIFT_MASK;
  if (e.ctrl) state |= GDK_CONTROL_MASK;
  if (e.alt) state |= GDK_MOD1_MASK;
  if (e.meta) state |= GDK_SUPER_MASK | GDK_META_MASK;
  if (e.buttons & 1u) state |= GDK_BUTTON1_MASK;
  if (e.buttons & 2u) state |= GDK_BUTTON2_MASK;
  if (e.buttons & 4u) state |= GDK_BUTTON3_MASK;
  return state;
}

// Frees the event when the scope ends, together with the window reference stored in it.
struct EventPtr {
  GdkEvent* event;
  ~EventPtr() { gdk_event_free(event); }
};

}  // namespace

void send_input_event(WebKitWebView* view, const InputEvent& e) {
  GtkWidget* widget = GTK_WIDGET(view);
  GdkWindow* window = gtk_widget_get_window(widget);
  // A view that is not realized has no GDK window; its event is dropped and the caller is not
  // told.
  if (window == nullptr) return;
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
  const double zoom = webkit_web_view_get_zoom_level(view);
  // The event's position is in page pixels and GDK wants widget pixels: at a zoom of 1.5, an x of
  // 100 becomes 150.
  const double x = e.x * zoom;
  const double y = e.y * zoom;
  int origin_x = 0;
  int origin_y = 0;
  // Root coordinates are the window's origin plus the position in it: an origin of 200 and an x of
  // 150 give 350.
  gdk_window_get_origin(window, &origin_x, &origin_y);
  const guint state = state_of(e);

  GdkEvent* made = nullptr;
  switch (e.kind) {
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp: {
      made = gdk_event_new(e.kind == InputEvent::Kind::KeyDown ? GDK_KEY_PRESS : GDK_KEY_RELEASE);
      GdkEventKey& key = made->key;
      key.keyval = shifted(keyval_of(e.key), e.shift);
      GdkKeymapKey* keys = nullptr;
      gint n = 0;
      // A key value can sit on several keys, and the first one found is used. When the keymap has
      // none, the keycode and group stay zero and the event is sent with its key value alone.
      if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gtk_widget_get_display(widget)), key.keyval,
                                            &keys, &n) &&
          n > 0) {
        key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        key.group = static_cast<guint8>(keys[0].group);
      }
      // keys is still null when nothing was found, which g_free accepts.
      g_free(keys);
      key.state = state;
      // These are the modifiers that keyval_of can return; one added to its table belongs here
      // too.
      key.is_modifier = key.keyval == GDK_KEY_Shift_L || key.keyval == GDK_KEY_Shift_R ||
                        key.keyval == GDK_KEY_Control_L || key.keyval == GDK_KEY_Control_R ||
                        key.keyval == GDK_KEY_Alt_L || key.keyval == GDK_KEY_Alt_R || key.keyval == GDK_KEY_Super_L ||
                        key.keyval == GDK_KEY_Super_R;
      key.time = GDK_CURRENT_TIME;
      gdk_event_set_device(made, gdk_seat_get_keyboard(seat));
      break;
    }
    case InputEvent::Kind::PointerMove: {
      made = gdk_event_new(GDK_MOTION_NOTIFY);
      GdkEventMotion& motion = made->motion;
      motion.x = x;
      motion.y = y;
      motion.x_root = origin_x + x;
      motion.y_root = origin_y + y;
      motion.state = state;
      motion.time = GDK_CURRENT_TIME;
      gdk_event_set_device(made, gdk_seat_get_pointer(seat));
      break;
    }
    case InputEvent::Kind::PointerDown:
    case InputEvent::Kind::PointerUp: {
      made = gdk_event_new(e.kind == InputEvent::Kind::PointerDown ? GDK_BUTTON_PRESS : GDK_BUTTON_RELEASE);
      GdkEventButton& button = made->button;
      // GDK counts buttons from 1 and the event from 0, so 0 becomes 1 and 2 becomes 3.
      button.button = static_cast<guint>(e.button + 1);
      button.x = x;
      button.y = y;
      button.x_root = origin_x + x;
      button.y_root = origin_y + y;
      button.state = state;
      button.time = GDK_CURRENT_TIME;
      gdk_event_set_device(made, gdk_seat_get_pointer(seat));
      break;
    }
    case InputEvent::Kind::Scroll: {
      made = gdk_event_new(GDK_SCROLL);
      GdkEventScroll& scroll = made->scroll;
      // The deltas below count only with the smooth direction; the others mean one fixed step.
      scroll.direction = GDK_SCROLL_SMOOTH;
      scroll.x = x;
      scroll.y = y;
      scroll.x_root = origin_x + x;
      scroll.y_root = origin_y + y;
      // WebKit moves a smooth scroll's delta by its line step of 40 pixels.
      scroll.delta_x = e.delta_x / 40.0;
      // A delta of 120 pixels is sent as 3 steps, and the sign is kept.
      scroll.delta_y = e.delta_y / 40.0;
      scroll.state = state;
      scroll.time = GDK_CURRENT_TIME;
      gdk_event_set_device(made, gdk_seat_get_pointer(seat));
      break;
    }
  }
  // Each kind must have made an event by now, since made is used without a check; a new kind needs
  // its own case above.
  EventPtr owned{made};
  // The event holds the window reference it is freed with.
  made->any.window = GDK_WINDOW(g_object_ref(window));
  made->any.send_event = FALSE;
  // This calls the widget's handlers directly, without GDK's event queue, so the real pointer and
  // the keyboard focus do not decide where the event goes. The event still belongs to this
  // function afterwards.
  gtk_widget_event(widget, made);
}

}  // namespace sanvelora::automation
