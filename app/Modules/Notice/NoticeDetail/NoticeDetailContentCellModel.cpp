#include "Modules/Notice/NoticeDetail/NoticeDetailContentCellModel.h"
