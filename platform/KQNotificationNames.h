#pragma once

// Every notification posted on the process-wide notification centre.
namespace KQNotification {

// Object: a KQOverlaysChange (core/KQOverlaysChange.h) saying what changed.
inline constexpr char OverlaysChanged[] = "overlaysChanged";
inline constexpr char UpdateOverlayListViewUI[] = "KQUpdateOverlayListViewUI";
inline constexpr char UpdateWaterAlignment[] = "KQUpdateWaterAlignment";
inline constexpr char UpdateOffset[] = "KQUpdateOffset";
inline constexpr char UpdateRotateAngle[] = "KQUpdateRotateAngle";
inline constexpr char TextDidProcessEditing[] = "KQTextDidProcessEditing";
inline constexpr char ChangeWatermarkPostion[] = "KQChangeWatermarkPostion";
inline constexpr char WildcardFormat[] = "KQWildcardFormat";
inline constexpr char WildcardWindowResign[] = "KQWildcardWindowResign";
inline constexpr char ExampleTextChange[] = "KQExampleTextChange";
inline constexpr char ExportImageNames[] = "KQExportImageNames";
inline constexpr char OutputSizeOrNameChanged[] = "KQOutputSizeOrNameChanged";
inline constexpr char ResizingPhotoView[] = "KQResizingPhotoView";
inline constexpr char WindowWillResizeOrZooming[] = "KQWindowWillResizeOrZooming";
inline constexpr char CirclePositionChanged[] = "KQCirclePositionChanged";
inline constexpr char HoverTableViewDeleteKeyDown[] = "KQHoverTableViewDeleteKeyDown";
inline constexpr char DraggingPhotosEnd[] = "KQDraggingPhotosEnd";
inline constexpr char OpenSavePanel[] = "KQOpenSavePanel";
inline constexpr char ApplyProfile[] = "KQApplyProfile";
inline constexpr char DeleteProfile[] = "KQDeleteProfile";
inline constexpr char UpdateProfile[] = "KQUpdateProfile";
// Object: the path (imageKey) of a photo whose file gave no canvas bitmap;
// KQDataManager::decodeFailureAtIndex says why. Posted from any thread.
inline constexpr char PhotoDecodeFailed[] = "KQPhotoDecodeFailed";

} // namespace KQNotification
