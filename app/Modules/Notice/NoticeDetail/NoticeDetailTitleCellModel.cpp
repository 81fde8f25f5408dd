#include "Modules/Notice/NoticeDetail/NoticeDetailTitleCellModel.h"
