// The pictures compiled into the executable (generated at build time from assets/images).
#pragma once

// Registers every embedded picture in the asset store under its name, in catalogue order.
void RegisterEmbeddedPictures();
