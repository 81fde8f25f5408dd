/*
 * Copies the four ready-made header texts into their labels, skipping any label the scene did not
 * connect, so it can be called before or after a load.
 */
#include "Modules/Carivo/CarivoHeaderView.h"

#include "Modules/Carivo/CarivoHeaderViewModel.h"
#include "UIKit/UILabel.h"

void CarivoHeaderView::configure(const CarivoHeaderViewModel& model) {
    if (projectCountL) projectCountL->setText(model.projectCount);
    if (totalPriceL) totalPriceL->setText(model.totalPrice);
    if (totalPaymentCountL) totalPaymentCountL->setText(model.totalPaymentCount);
    if (lastUpdateDateLL) lastUpdateDateLL->setText(model.lastUpdateDate);
}
