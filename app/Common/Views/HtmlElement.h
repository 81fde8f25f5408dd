#pragma once

// An item of parsed HTML content (a text run or a picture). It declares no operations:
// callers tell the kinds apart with dynamic_cast.
class HtmlElement {
public:
    virtual ~HtmlElement() = default;

protected:
    HtmlElement() = default;
    HtmlElement(const HtmlElement&) = default;
    HtmlElement& operator=(const HtmlElement&) = default;
};
