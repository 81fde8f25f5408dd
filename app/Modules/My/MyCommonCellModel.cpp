/*
 * Looks up the image by name once, when the model is made, not each time a row is shown.
 */
#include "Modules/My/MyCommonCellModel.h"

#include "UIKit/UIImage.h"

MyCommonCellModel::MyCommonCellModel(const std::string& imageName, std::string title, Action action)
    : image(UIImage::imageNamed(imageName)), title(std::move(title)), action(action) {}
