#pragma once
// The demo workshop of the stand-in server: a company with its operator, phones
// and address, the demo device registered to it, the sharing term accepted and a
// handful of diagnosis reports (one with a system without faults, one whose
// customer has no e-mail, one with a fault added by hand), so the Brevanta screens
// show real content, and repair tips for a fault of the demo vehicle.
#include <string>

#include "devserver/banco_dev.h"

namespace tovra::devserver {

inline constexpr const char* kEmailOficinaDemo = "oficina@boaviagem.demo";
inline constexpr const char* kSenhaOficinaDemo = "tovra123";
inline constexpr const char* kRazaoOficinaDemo = "AUTO MECANICA BOA VIAGEM LTDA";
// The demo device's serial number (the simulator's "VX5-000001").
inline constexpr long long kNrSerieDemo = 5000001;

// The fault of the demo vehicle the workshop has repair tips for.
inline constexpr long long kDicaSistemaDemo = 102;
inline constexpr const char* kDicaFalhaDemo = "P0105";
inline constexpr const char* kDicaDescricaoDemo = "Sensor MAP - circuito (versão anterior)";

// Creates the workshop (again: an existing one keeps its reports); answers the company id.
int CriaOficinaDemoDev(TDevBanco& banco, long long nrSerie = kNrSerieDemo);

}  // namespace tovra::devserver
