#pragma once
#include <memory>
#include <string>

#include "CGGeometry.h"

class UIView;
class UIWindow;

// A hardware keyboard's input for the key window: text goes to its first responder when that takes text
// (a text field, a search bar, an editable text view, a web page whose field the person tapped), as the person's
// typing; backspace, return and the back action are keys of their own, and a web page's field takes Delete, the
// arrows, Tab and the input method's composition as well.
class UIKeyboardInput {
public:
    // Keys that only a web page's field takes from here.
    enum class Key { Delete, Left, Right, Up, Down };

    // The key window's first responder when it takes text, else null.
    static std::shared_ptr<UIView> textInputResponder();
    // Where the text goes, in screen coordinates (for an input method's candidate window); zero without one.
    static CGRect textInputRect();

    // Types the text (one or more characters, e.g. an input method's committed phrase). A text field takes
    // only what its keyboard has keys for (a number pad: digits). False when nothing takes it, nothing of
    // it is left or it was refused.
    static bool insertText(const std::string& text);
    // Pastes the text (the clipboard's or the selection's) into the focused field as one edit, as a
    // phone pastes: whatever the keyboard's keys (a phone pad field takes spaces and letters too), through
    // one change check of the field's delegate (all or nothing) and one change notification. A one-line
    // field or search bar takes it without its line breaks. False when nothing takes it or it was refused.
    static bool paste(const std::string& text);
    // Deletes the last character.
    static bool deleteBackward();
    // A key of a web page's focused field. False when no page's field takes it.
    static bool pressKey(Key key);
    // The input method's text being composed: a web page's field shows it (empty: none). False when the focused
    // field is not a page's (the window shows the composition over it).
    static bool setComposition(const std::string& text);
    // The return key: a text field's return, a search bar's search button, a new line in a text view.
    static bool insertReturn();
    // Ends editing in the key window (the keyboard goes away).
    static bool dismissKeyboard();
    // Tab and Shift+Tab: the focus moves to the next (or previous) text field or editable text view that a
    // person sees in the key window, in reading order (top to bottom, then left to right), round from the
    // last to the first; without a focused one, on from the field that had the focus last while it is still
    // there (a button took the focus away), else to the first (or last). A field that refuses to begin
    // editing is passed over. False when no other field took the focus.
    static bool moveFocus(bool forward);

    // Goes back one screen in the key window, as its back button would: the visible navigation stack's
    // back button (or a pop), else the dismissal of a presented screen. False when already at the start,
    // while an alert or sheet shows (it holds the screen under it), and while a screen slides in or out.
    static bool goBack();
};
