#pragma once

// A screen that can resend its first request: the request-error overlay calls retryRequest when the
// user taps it. Screens derive from their view controller class and from this mixin; the default does
// nothing, so the overlay of a screen that does not override it stays and ignores taps.
class RetryableScreen {
public:
    virtual ~RetryableScreen() = default;
    // Typically: startLoading, then the first request again.
    virtual void retryRequest() {}
};
