// The pictures compiled into the executable (the list is assets/pictures.txt).
#pragma once

// Registers every embedded picture in the asset store under its name.
void RegisterEmbeddedPictures();
