/*
 * Registers the url member under the answer's "url" key.
 */
#include "Modules/Donate/AlipayResponse.h"

AlipayResponse::AlipayResponse() { registerField("url", &url); }
