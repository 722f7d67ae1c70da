// Measurement units: conversions between stored and shown values, the field
// texts, labels and read-outs.
#pragma once

namespace render {}
