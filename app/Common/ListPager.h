#pragma once
#include <cstdint>
#include <optional>

// The paging rules of one list, without views: which page to ask for, which answers to show and what
// becomes of the load-more footer. A screen asks it before each request and tells it each outcome; the
// decision says what to do with the list.
//
//  - pages count from 1; a refresh asks for page 1 and replaces the list;
//  - a load-more asks for the next page and appends it; a second load-more while one runs is refused;
//  - only the answer to the latest refresh is shown (earlier first pages and load-mores from before it
//    are dropped);
//  - every answer that arrives sets the end flag, readable or not: the screen passes what the answer
//    said as far as it could be read (its model's default where it said nothing);
//  - a load-more that fails or cannot be read goes back to the page before it;
//  - after the list was told its rows are outdated (it now asks for another category, sort or search
//    text), a first page that fails or cannot be read empties the list instead of leaving the old rows
//    under the new title; the first page shown makes the rows current again;
//  - while the list is in editing mode every answer is dropped;
//  - what the end of the list does to the footer is the list's EndRule;
//  - an answer that cannot be read is said with a toast; a first page the platform could not be reached
//    for only where the list's options ask for it.
class ListPager {
public:
    static constexpr int64_t kDefaultPageSize = 20;

    // What the end flag does to the load-more footer.
    enum class EndRule {
        // Every answer decides: at the end of the list, from a first page or a further one, the footer
        // goes and no further page is asked for.
        EveryAnswerDecides,
        // Only a first page decides: after the last page arrives through the footer, the footer stays and
        // pulling it again asks for the following page.
        FirstPageDecides,
    };

    // Where lists differ.
    struct Options {
        EndRule endRule = EndRule::EveryAnswerDecides;
        // Whether further pages come through a load-more footer; without, only page 1 is ever asked for.
        bool loadsMore = true;
        // Whether a first page that never reached the platform is said with a toast.
        bool toastsUnreachableFirstPage = false;
    };

    // One request: the page asked for and the refresh it belongs to.
    struct Ticket {
        int64_t page = 1;
        uint64_t generation = 0;
        bool isLoadMore = false;
        int64_t previousPage = 1;  // the page to go back to when a load-more fails
    };

    enum class Action {
        Drop,     // stale or arrived while editing: leave the list as it is
        Replace,  // page 1: the answer becomes the list
        Append,   // a further page: the answer goes after the list
        Failed,   // show the failure; the list stays
        Cleared,  // the outdated rows go and the failure is shown in their place
    };

    // What becomes of the load-more footer after an outcome.
    enum class Footer {
        Keep,     // leave it as it is, there or not
        Install,  // a fresh footer, in place of any there
        Remove,   // none under the list
    };

    // What the list says about an outcome.
    enum class Toast {
        None,
        Unreadable,   // the answer could not be read or the platform refused it
        Unreachable,  // the request never got an answer
    };

    struct Decision {
        Action action = Action::Drop;
        Footer footer = Footer::Keep;
        Toast toast = Toast::None;
    };

    explicit ListPager(int64_t pageSize = kDefaultPageSize);
    ListPager(int64_t pageSize, Options options) : pageSize_(pageSize), options_(options) {}

    // A refresh starts: page 1, a new generation; a load-more in flight is forgotten.
    Ticket beginRefresh();
    // A load-more starts, unless the list loads no further pages, one runs already or (when every answer
    // decides) the list has ended.
    std::optional<Ticket> beginLoadMore();

    // An answer arrived. `readable` is false when it could not be parsed or the platform reported
    // failure; `hasMore` says whether further pages exist, as far as the answer could be read.
    Decision answerArrived(const Ticket& ticket, bool readable, bool hasMore);
    // The request failed in transport: nothing of the list changes.
    Decision requestFailed(const Ticket& ticket);

    // Whether this ticket's answer would still be shown (the latest refresh, not editing).
    bool isCurrent(const Ticket& ticket) const;

    void setEditing(bool editing) { editing_ = editing; }
    bool isEditing() const { return editing_; }
    // Marks the list ended (or not) without a request, e.g. when a stored first page is shown.
    void setEnd(bool isEnd) { isEnd_ = isEnd; }
    // The rows shown belong to what the list asked for before: until a first page is shown, one that
    // fails empties the list.
    void setRowsOutdated() { rowsOutdated_ = true; }
    bool rowsOutdated() const { return rowsOutdated_; }

    int64_t page() const { return page_; }
    int64_t pageSize() const { return pageSize_; }
    const Options& options() const { return options_; }
    bool isEnd() const { return isEnd_; }
    bool isLoadingMore() const { return loadingMore_; }
    uint64_t generation() const { return generation_; }

private:
    Decision finishLoadMore(const Ticket& ticket, bool readable, bool hasMore);
    // A first page that failed while the rows are outdated: the list is emptied and ends.
    Decision cleared(Toast toast);
    // What a read answer does to the list.
    Decision shown(Action action, bool readable, bool hasMore, bool isLoadMore);
    // Takes the end flag from an answer and says what it does to the footer.
    Footer takeEnd(bool hasMore, bool isLoadMore);

    int64_t page_ = 1;
    int64_t pageSize_;
    Options options_;
    bool isEnd_ = false;
    bool loadingMore_ = false;
    bool editing_ = false;
    bool rowsOutdated_ = false;
    uint64_t generation_ = 0;
};
