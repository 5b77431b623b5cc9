// The keys and mouse events the client reacts to, in its own terms; each front end
// translates its platform's key codes and mouse messages into these.
#pragma once

namespace quippet {

// Keys the client tells apart; every other key is Other.
// clang-format off
enum class Key {
    Other,
    Enter,
    Ctrl,
    F1,
    F3,
    F6,
    F8,
    Up,
    Down,
    ContextMenu,  // the context-menu key, and Shift+F10
    A, B, C, D, E, F, G, H, I, J, K, L, M,
    N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
};
// clang-format on

// The letter key of an upper-case letter, Other for any other character.
constexpr Key LetterKey(char letter) {
    return letter >= 'A' && letter <= 'Z'
               ? static_cast<Key>(static_cast<int>(Key::A) + letter - 'A')
               : Key::Other;
}

// The modifier keys held when a key event happened.
struct Modifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

enum class MouseButton { Left, Right, Middle };
enum class Press { Down, Up, DoubleClick };

struct MouseEvent {
    MouseButton button;
    Press press;
    friend constexpr bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

}  // namespace quippet
