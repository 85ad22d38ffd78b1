// The archive tab's messages.

export const archiveMessages = {
  archive: {
    notice: "Archive",
    encrypted: "Encrypted",
    readOnly: "Read-only: extract items to change them.",
    rarAdapter: "Read through 7-Zip",
    warnings: { one: "{count} warning", other: "{count} warnings" },
    passwordTitle: "This archive is protected by a password",
    passwordHint: "Enter the password to see what it holds.",
    wrongPassword: "The password is incorrect. Try again.",
    password: "Password",
    unlock: "Unlock",
    openPasswordTitle: "Password for “{name}”",
    openPasswordHint: "The item is encrypted. Enter the archive's password to open it.",
    open: "Open",
  },
};
