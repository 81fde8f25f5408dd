#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/NSObject.h"
#include "HtmlElement.h"
#include "HtmlNode.h"

// Turns an HTML fragment (a project, organization or fund description) into a flat list of text runs and
// pictures: paragraphs directly in the body (their text, bold runs and pictures) and plain text directly in
// the body. Everything else is dropped. Stateless; safe to call from any thread.
class SimpleHtmlParser {
public:
    // One run of text, serialized as HTML: &, < and > appear as entities, bold runs keep their tags.
    class Text : public NSObject, public HtmlElement {
    public:
        explicit Text(std::string text) : text(std::move(text)) {}
        std::string text;
    };

    // One picture: its address exactly as written, and its size (300 where the source gives none usable).
    class Image : public NSObject, public HtmlElement {
    public:
        Image(std::string src, float width, float height) : src(std::move(src)), width(width), height(height) {}
        std::string src;
        float width;
        float height;
    };

    using Items = std::vector<std::shared_ptr<HtmlElement>>;

    // The picture size used when an attribute is missing or not a finite number greater than 0.
    static constexpr float kDefaultPictureSize = 300.0f;

    SimpleHtmlParser() = delete;

    // Never fails: anything unusable gives an empty list.
    static Items parse(const std::string& html);
    // The items of one direct child of the document body.
    static Items parseNode(const HtmlNode& node);
    // The one item of one child of a paragraph, or null.
    static std::shared_ptr<HtmlElement> parsePNode(const HtmlNode& node);
    // A width or height attribute as a size; kDefaultPictureSize when absent or unusable.
    static float pictureSize(const std::optional<std::string>& attribute);

private:
    static Items parseDocument(const std::string& html);
    static void appendItems(const HtmlNode& node, Items& items);
    static void appendParagraph(const HtmlNode& paragraph, Items& items);
    // Text runs are appended trimmed to the paragraph's pending text; blank ones add nothing.
    static void appendBoldRun(const HtmlNode& node, std::string& out);
    static void appendText(const HtmlNode& node, std::string& out);
    static std::shared_ptr<HtmlElement> parseText(const HtmlNode& node);
    static std::shared_ptr<HtmlElement> parsePicture(const HtmlNode& node);
};
