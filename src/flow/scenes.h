// scenes.h -- the seven scenes of the music video, their state and steps.
//
// Each scene is a Prepare (pictures, tables, palette), a DrawFrame (one
// picture composed in the off-screen pages and copied to Vga) and an end
// row; the timeline of timeline.h runs them. The palette step of every scene is
// a function of its own so that its conditions can be checked on their own;
// DrawFrame calls it at the point of the frame where it belongs.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "gfx/arith.h"
#include "gfx/page.h"

namespace nebula {

// The title composition shared by the first and the last scene: the
// picture in PageA zoomed into PageC, the text on it, blurred `passes`
// times and embossed into PageB at tick T; TitleFrame shows it on Vga.
void TitlePalette();
void ComposeTitle(int32_t tick, const std::string& text, int16_t x, int16_t y, int passes,
                  long double embossDistance);
void TitleFrame(int32_t tick, const std::string& text, int16_t x, int16_t y, int passes,
                long double embossDistance);

// Scene 1: the blurred, embossed title picture with "MUSIC VIDEO".
constexpr uint16_t kTitleSceneEnd = 376;
void TitleScenePrepare();
void TitleSceneDrawFrame();
void TitleSceneUnseenFrame();
void TitlePaletteStep(uint16_t songRow);

// Scene 2: the rotating tiles over their own trail.
constexpr uint16_t kTileSceneEnd = 1152;
extern int32_t SpinAngle;
extern int32_t SpinSpeed;
extern int32_t SpinDirection;
extern int32_t LastFlipRow;
extern uint16_t TilePulseBar;  // channel 9's volume bar as the scene last read it
void TileScenePrepare();
void TileSceneDrawFrame();
void TileSceneUnseenFrame();
bool TileSceneCarryToLastFrame(size_t frames);
void TileSettlePaletteStep(uint16_t songRow);                 // while S < 416
void TilePulsePaletteStep(uint16_t songRow, uint16_t pulseBar);  // while S > 640
void TileSpinOnBeat(uint16_t songRow);  // while S > 640, after TilePulseBar is read
// The pieces of the scene's pictures: the overlay's lower part laid into the
// tile page under the tiles (the overlay page cleared after); the tiles
// rotated by the low 16 bits of the spin angle about a centre that sweeps
// with tick T, scaled less the bar's share, into `target`; the overlay
// stamped over a frame.
void LayOverlayUnderTiles(Page tiles, Page overlay);
void RotateTiles(int32_t tick, int32_t spinAngle, uint16_t pulseBar, Page tiles, Page target);
void StampOverlay(Page tiles, Page frame);

// Scene 3: the three textured objects with trails.
constexpr uint16_t kObjectSceneEnd = 2176;
constexpr uint8_t kObjectTint = 15;        // mixed into the second texture
constexpr uint8_t kObjectBackground = 31;  // what each frame's drawing page starts from
void ObjectScenePrepare();
void ObjectSceneDrawFrame();
void ObjectSceneUnseenFrame();
bool ObjectSceneCarryToLastFrame(size_t frames);
void ObjectPaletteStep(uint16_t position, uint16_t row);
// The two textures: `texture` as it is, and a copy of it in `tinted` mixed
// with kObjectTint (through `scratch`, cleared after), as EnvTextureA and B.
void BuildObjectTextures(Page texture, Page tinted, Page scratch);
// The steps of its frame: the share of object 1's faces shown at song row
// S, the turn of all three objects, and the place of each on the screen,
// each reading TickCount afresh.
long double ObjectReveal(uint16_t songRow);
void TurnObjects();
void PlaceObject1();
void PlaceObject2(uint16_t position, uint16_t songRow);
void PlaceObject3(uint16_t position, uint16_t songRow);

// Scene 4: the tunnel, drawn from a distance and an angle table in PageC.
constexpr uint16_t kTunnelSceneEnd = 2944;
constexpr uint16_t kDistanceTableOffset = 0;
constexpr uint16_t kAngleTableOffset = 32000;
extern uint16_t TunnelStartRow;
void BuildDistanceTable(Page page);  // bytes at offset y * 320 + x, x < 160, y < 100
void BuildAngleTable(Page page);     // bytes at 32000 + y * 320 + x
// One tunnel quadrant at tick T into `target`, from the tables in `tables`
// and the wall texture in `texture`.
void DrawTunnelQuadrant(int32_t tick, Page tables, Page texture, Page target);
// The page tail of the wall texture, past the picture, in one plain colour.
void FillTunnelTextureTail(Page texture);
// A whole tunnel picture at tick T: the quadrant mirrored into the other
// three, blurred, inside a black border two pixels wide.
void TunnelFrame(int32_t tick, Page tables, Page texture, Page target);
void TunnelScenePrepare();
void TunnelSceneDrawFrame();
void TunnelSceneUnseenFrame();
bool TunnelSceneCarryToLastFrame(size_t frames);
void TunnelFadeInStep(uint16_t songRow, uint16_t startRow);
void TunnelFadeOutStep(uint16_t songRow);

// Scene 5: the flight over the plasma landscape.
constexpr uint16_t kLandscapeSceneEnd = 3456;
extern uint16_t CameraRow;
void LandscapeScenePrepare();
void LandscapeSceneDrawFrame();
void LandscapeSceneUnseenFrame();
bool LandscapeSceneCarryToLastFrame(size_t frames);
void LandscapePaletteStep(uint16_t songRow);

// Scene 6: the morphing point cloud in relief.
constexpr uint16_t kCloudSceneEnd = 4280;
void CloudScenePrepare();
void CloudSceneDrawFrame();
void CloudSceneUnseenFrame();
bool CloudSceneCarryToLastFrame(size_t frames);
void CloudPaletteStep(uint16_t songRow, uint16_t pulseBar);

// Scene 7: the title composition over the finale picture, "STARFALLEN".
constexpr uint16_t kFinaleSceneEnd = 4470;
extern int32_t FinaleStartTick;
void FinaleScenePrepare();
void FinaleSceneDrawFrame();
void FinalePaletteStep(uint16_t songRow);

}  // namespace nebula
