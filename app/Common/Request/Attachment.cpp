/*
 * Registers the single field, filled from the "filePath" key by the generic model fill.
 */
#include "Common/Request/Attachment.h"

Attachment::Attachment() { registerField("filePath", &filePath); }
