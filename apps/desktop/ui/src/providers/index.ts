// The providers store and the cloud rules every part that shows drives, servers or cloud
// folders reads.

export { resetProvidersStore, useProvidersStore, type DriveAction } from "./providersStore";
export { badgeTextKey, containingRoot, LISTING_STATUS_CAP, statusRequestPaths, visibleRoots } from "./cloudRules";
