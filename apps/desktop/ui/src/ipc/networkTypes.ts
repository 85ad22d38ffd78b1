// The records of network discovery and connections, typed here until their command rows land in
// the generated table.

export interface NetworkResource {
  id: string;
  name: string;
  path: string;
  kind: string;
  comment?: string;
  isContainer: boolean;
}

export interface NetworkDiscoveryResult {
  available: boolean;
  resources: NetworkResource[];
  message?: string;
  source: string;
}

export interface NetworkConnectionRequest {
  uri: string;
  driveLetter: string | null;
  username: string | null;
  password: string | null;
  remember: boolean;
  bookmark: boolean;
}

export interface NetworkConnection {
  id: string;
  uri: string;
  localPath: string;
  display: string;
  mappedDrive: boolean;
  remembered: boolean;
  detail?: string;
}
