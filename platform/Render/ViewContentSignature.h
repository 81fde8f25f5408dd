#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class UIView;
class UIImage;

// What a view's subtree looks like when drawn, in one number: everything the view renderer reads to draw
// the subtree (geometry below the view itself, colours, layer properties, texts, fonts, images, editing
// state, an animating spinner's tick at the run loop's time) goes into it, except the view's own position
// in its superview. Two equal signatures draw the same pixels. Images count by identity (they never
// change); the signature holds them so that no other image can take their place in memory while it is kept.
struct ViewContentSignature {
    uint64_t hash = 0;
    std::vector<std::shared_ptr<UIImage>> images;

    static ViewContentSignature of(const UIView& view);
    bool operator==(const ViewContentSignature& other) const { return hash == other.hash && images == other.images; }
};
