/*
 * Registers the paging fields under the answer keys "totalCount" and "isEnd".
 */
#include "Common/PageModel.h"

PageModel::PageModel() {
    registerField("totalCount", &totalCount);
    registerField("isEnd", &isEnd);
}
