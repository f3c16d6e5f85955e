// Whether GL could reach a GPU here, told from the display alone, before any
// GL library is loaded: loading one to ask it maps Mesa's software
// rasteriser and starts its thread per core where there is no GPU.
#pragma once

#include <SDL.h>

namespace dos::windowing {

// False when the window's X display cannot give this process direct
// rendering on a GPU: a connection over the network, or a server that offers
// none of the extensions that hand a client its device (DRI3 and DRI2 for
// Mesa's drivers, NV-GLX for NVIDIA's). GL there is a software rasteriser,
// or the server's own over the wire. True otherwise (Wayland included):
// only GL itself can tell.
bool displayMayOfferGpu(SDL_Window* window);

}  // namespace dos::windowing
