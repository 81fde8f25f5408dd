/*
 * Collects three things from a laid-out page into one JSON object: the rectangles of its links,
 * the frames of elements keyed by "#id", by "#name" of links or by tag name, and the picture
 * addresses the page asked for. WebPageGeometry::of walks the element tree in document order and
 * skips hidden subtrees. It hands each element to a GeometryCollector, which fills its links and
 * elements JSON as it goes. result() then moves those out, so it is called once, at the end.
 */
#include "WebPageGeometry.h"

#include <litehtml/litehtml.h>
#include <string>
#include <vector>

#include "WebPageContainer.h"
#include "WebPageLayout.h"

namespace {

JSON rectangle(const litehtml::position& box) { return JSON::array({box.x, box.y, box.width, box.height}); }

// An inline element is the line boxes it spans, placed in its parent's content; any other is its placement.
std::vector<litehtml::position> boxesOf(litehtml::element& element) {
    // An inline element with a parent takes its line boxes instead. With no lines it becomes a
    // zero-sized box at its placement, which addLink skips but addElement still records.
    const litehtml::position placement = element.get_placement();
    if (element.get_display() != litehtml::display_inline || !element.parent()) return {placement};
    litehtml::position::vector lines;
    element.get_inline_boxes(lines);
    if (lines.empty()) return {litehtml::position(placement.x, placement.y, 0, 0)};
    const litehtml::position parent = element.parent()->get_placement();
    // Shifting by the parent's placement puts line boxes in the same frame as a non-inline
    // element's placement.
    for (auto& line : lines) {
        line.x += parent.x;
        line.y += parent.y;
    }
    return lines;
}

// Callers always pass at least one box, since boxesOf never returns an empty list. Example:
// (10,0,50,20) and (0,20,30,20) give left 0, top 0, right 60, bottom 40, so the union is
// (0,0,60,40).
litehtml::position unionOf(const std::vector<litehtml::position>& boxes) {
    int left = boxes.front().left(), top = boxes.front().top(), right = boxes.front().right(),
        bottom = boxes.front().bottom();
    for (const auto& box : boxes) {
        left = std::min(left, box.left());
        top = std::min(top, box.top());
        right = std::max(right, box.right());
        bottom = std::max(bottom, box.bottom());
    }
    return litehtml::position(left, top, right - left, bottom - top);
}

class GeometryCollector {
public:
    explicit GeometryCollector(const WebPageLayout& page) : page_(page) {}

    void visit(litehtml::element& element) {
        const char* tag = element.get_tagName();
        if (tag == nullptr || *tag == '\0') return;
        const char* id = element.get_attr("id");
        const char* name = element.get_attr("name");
        const bool isLink = litehtml::t_strcasecmp(tag, "a") == 0;
        const char* href = isLink ? element.get_attr("href") : nullptr;
        // An element is measured only when it can add something: an id, a name, a link, or a tag
        // not yet seen. Because the walk is in document order, the first element of each tag name
        // keeps that key.
        if (!(id || name || href || !elements_.contains(tag))) return;
        const std::vector<litehtml::position> boxes = boxesOf(element);
        if (!elements_.contains(tag)) addElement(tag, boxes);
        if (id != nullptr) addElement(std::string("#") + id, boxes);
        if (name != nullptr && isLink) addElement(std::string("#") + name, boxes);
        if (href != nullptr) addLink(href, boxes);
    }

    JSON result() {
        JSON pictures = JSON::array();
        for (const std::string& address : page_.requestedImages()) {
            // The bound counts only pictures kept; overlong addresses are skipped and do not count
            // toward it.
            if (pictures.size() >= WebPageGeometry::kMaximumPictures) break;
            if (address.size() <= WebPageGeometry::kMaximumAddressBytes) pictures.push_back(address);
        }
        JSON result = JSON::object();
        result["links"] = std::move(links_);
        result["elements"] = std::move(elements_);
        result["pictures"] = std::move(pictures);
        return result;
    }

private:
    void addElement(const std::string& key, const std::vector<litehtml::position>& boxes) {
        // Tag keys and "#" keys share one map and one bound, and the first element under a key
        // keeps it.
        if (elements_.size() >= WebPageGeometry::kMaximumElements || elements_.contains(key)) return;
        elements_[key] = rectangle(unionOf(boxes));
    }

    void addLink(const char* href, const std::vector<litehtml::position>& boxes) {
        // Resolved against the container's base address, which a <base> may have replaced; an
        // unresolvable or overlong address adds nothing.
        const std::string address = WebPageContainer::resolveAddress(href, page_.container().baseAddress());
        if (address.empty() || address.size() > WebPageGeometry::kMaximumAddressBytes) return;
        for (const auto& box : boxes) {
            if (links_.size() >= WebPageGeometry::kMaximumLinks) return;
            // A link across lines gives one entry per line, and zero-sized boxes are left out.
            if (box.width <= 0 || box.height <= 0) continue;
            JSON link = rectangle(box);
            link.push_back(address);
            links_.push_back(std::move(link));
        }
    }

    const WebPageLayout& page_;
    JSON links_ = JSON::array();
    JSON elements_ = JSON::object();
};

}  // namespace

JSON WebPageGeometry::of(const WebPageLayout& page) {
    GeometryCollector collector(page);
    // Walked with a list of its own rather than by recursion: the tree is the page's to shape.
    std::vector<litehtml::element*> toVisit;
    if (auto root = page.document().root()) toVisit.push_back(root.get());
    while (!toVisit.empty()) {
        litehtml::element* element = toVisit.back();
        toVisit.pop_back();
        // Continuing before the children are pushed drops the element's whole subtree.
        if (element->get_display() == litehtml::display_none) continue;
        collector.visit(*element);
        // Children are pushed last to first so the stack pops them first to last, keeping document
        // order.
        for (size_t i = element->get_children_count(); i-- > 0;) {
            if (auto child = element->get_child(static_cast<int>(i))) toVisit.push_back(child.get());
        }
    }
    return collector.result();
}
