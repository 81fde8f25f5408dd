/*
 * Maps the organization object's "id", "name" and "logo" keys onto its string fields.
 */
#include "Common/Request/CooperateModel.h"

CooperateModel::CooperateModel() {
    registerField("id", &id);
    registerField("name", &name);
    registerField("logo", &logo);
}
