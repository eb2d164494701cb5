/*
 * Passes the asset's link unchanged to the platform's open operation.
 */
#include "core/URLLoaderSO.h"

#include "services/Application.h"

namespace Vorning {

void URLLoaderSO::Play() { engine::Application::OpenURL(m_Url); }

}  // namespace Vorning
