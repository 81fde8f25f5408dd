#pragma once
#include <litehtml/litehtml.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "UIKit/CGGeometry.h"

class PageStyleSheets;
class UIImage;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _cairo cairo_t;

// What the HTML layout engine asks of its host, answered with pango and cairo: fonts and text widths in
// the app's font family (one CSS pixel is one point), drawing of text, backgrounds, pictures, borders and
// list markers into the cairo context passed as the drawing handle, and the pictures the page names.
// Pictures are never fetched here: the addresses asked for are kept (requestedImages) for the page's owner
// to fetch, and a picture is handed over with setImage; until then it has no size and draws nothing. Outside style
// sheets are the same: those that came are taken from the page's PageStyleSheets, in the order the page names
// them, and those that have not are kept (wantedStyleSheets); an @import deeper than the app allows, or one that
// imports a sheet it is imported by, is left out.
class WebPageContainer : public litehtml::document_container {
public:
    WebPageContainer();
    ~WebPageContainer();
    WebPageContainer(const WebPageContainer&) = delete;
    WebPageContainer& operator=(const WebPageContainer&) = delete;

    // The address relative references are resolved against (the page's address; a <base> replaces it).
    void setBaseAddress(const std::string& address) { baseAddress_ = address; }
    const std::string& baseAddress() const { return baseAddress_; }
    // The visible area: its width is the width pages are laid out to.
    void setViewportSize(CGSize size) { viewport_ = size; }
    void setImage(const std::string& absoluteAddress, std::shared_ptr<UIImage> image);
    // Addresses of the pictures asked for, oldest first.
    const std::vector<std::string>& requestedImages() const { return requested_; }
    // The sheets that have come (or failed); nullptr: none will.
    void setStyleSheets(const PageStyleSheets* sheets) { styleSheets_ = sheets; }
    // Addresses of the sheets named that have neither come nor failed, in the order they were met.
    const std::vector<std::string>& wantedStyleSheets() const { return wantedSheets_; }

    // `reference` against `base`: an absolute address stays, "//host/..." takes the base's scheme, "/path"
    // its origin, anything else its folder. Empty when nothing absolute comes out.
    static std::string resolveAddress(const std::string& reference, const std::string& base);

    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr hFont) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override {}
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override {}
    void set_cursor(const litehtml::tchar_t* cursor) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    // A sheet that came, with its own address as the base of what it names.
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag_name,
                                                      const litehtml::string_map& attributes,
                                                      const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;
    litehtml::tstring resolve_color(const litehtml::tstring& color) const override;

private:
    struct Font;
    Font* fontOf(litehtml::uint_ptr handle) const;
    struct SheetPlace {
        std::string parent;  // the sheet that imports it ("" for the page)
        int depth = 0;       // @imports between the page and it
    };
    bool importedBy(const std::string& address, const std::string& sheet) const;
    bool nameStyleSheet(const std::string& address);
    std::shared_ptr<UIImage> imageFor(const char* src, const char* baseurl) const;
    void applyClips(cairo_t* cr) const;
    void drawImage(cairo_t* cr, const UIImage& image, const litehtml::background_paint& bg) const;

    std::map<litehtml::uint_ptr, std::unique_ptr<Font>> fonts_;
    litehtml::uint_ptr lastFont_ = 0;
    std::string baseAddress_;
    CGSize viewport_{};
    std::map<std::string, std::shared_ptr<UIImage>> images_;
    std::set<std::string> asked_;
    std::vector<std::string> requested_;
    std::vector<litehtml::position> clips_;
    const PageStyleSheets* styleSheets_ = nullptr;
    std::map<std::string, SheetPlace> sheetPlaces_;
    std::vector<std::string> wantedSheets_;
};
