#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class UIImage;

// The pictures of one page in the page process, decoded from the bytes the app fetched (PNG, JPEG, GIF and WebP
// as UIImage reads them; anything else is no picture) and brought down to the width they can be drawn at,
// keeping their size in points. They share one budget of decoded memory: a picture past it is dropped, and so is
// every later one.
//
//     images.add(address, bytes, maxPixelWidth);
//     request.images = images.all();
class WebPageImages {
public:
    static constexpr int64_t kBudgetBytes = int64_t{64} * 1024 * 1024;

    explicit WebPageImages(int64_t budgetBytes = kBudgetBytes) : budget_(budgetBytes) {}

    // Whether the picture was taken.
    bool add(const std::string& address, const std::string& bytes, int maxPixelWidth);
    const std::map<std::string, std::shared_ptr<UIImage>>& all() const { return images_; }
    int64_t bytesTaken() const { return spent_; }

    // The picture at most `maxPixelWidth` pixels wide: a wider one is scaled down, its scale set so that
    // its width in points stays (its height within a pixel of the smaller bitmap).
    static std::shared_ptr<UIImage> fittedToWidth(std::shared_ptr<UIImage> picture, int maxPixelWidth);

private:
    const int64_t budget_;
    int64_t spent_ = 0;
    std::map<std::string, std::shared_ptr<UIImage>> images_;
};
