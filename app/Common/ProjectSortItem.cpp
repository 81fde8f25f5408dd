/*
 * Registers the two fields under "name" and "title" for the generic model fill.
 */
#include "Common/ProjectSortItem.h"

ProjectSortItem::ProjectSortItem() {
    registerField("name", &name);
    registerField("title", &title);
}
