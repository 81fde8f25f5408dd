/*
 * Builds a menu-row model, looking the icon up by bundle name once here so every reuse of the row
 * shares the same image.
 */
#include "Modules/Carivo/CarivoCommonCellModel.h"

#include "UIKit/UIImage.h"

CarivoCommonCellModel::CarivoCommonCellModel(const std::string& imageName, std::string title, std::string subTitle,
                                             std::function<void()> clickCallBack)
    : image(UIImage::imageNamed(imageName)), title(std::move(title)), subTitle(std::move(subTitle)),
      clickCallBack(std::move(clickCallBack)) {}
