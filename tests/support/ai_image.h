// The AI drivers' guest image: the title's constants, the globals the drivers
// read their neighbours through, synthetic cars, a route, the race object,
// the race data, the car inputs, the race rules and the data tables' items.
#pragma once
